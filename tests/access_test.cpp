// Element access, shapes, copying, assignment, swap, resize and the exception's text.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <matrix/Matrix.h>

#include <climits>
#include <new>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "matrix_test_helpers.h"

namespace {

using matrix_test::elementsOf;
using matrix_test::makeMatrix;
using Grid = std::vector<std::vector<int>>;

// Expected elements built without any Matrix, so that a fault in the class cannot enter the
// expectation as well. A Grid without rows cannot carry a column count: zeros(0, 3) equals
// zeros(0, 0), while zeros(3, 0) holds three empty rows. Tests of row-less shapes therefore
// compare getCols separately.
Grid zeros(int rowCount, int colCount) {
  return Grid(static_cast<std::size_t>(rowCount),
              std::vector<int>(static_cast<std::size_t>(colCount), 0));
}

// The default matrix is an ordinary 1 x 1 one: its single entry must be writable as well as
// readable.
TEST(AccessTest, DefaultIsOneByOneZero) {
  Matrix<int> m;
  EXPECT_EQ(m.getRows(), 1);
  EXPECT_EQ(m.getCols(), 1);
  EXPECT_EQ(m.get(1, 1), 0);
  m.set(1, 1, 7);
  EXPECT_EQ(m.get(1, 1), 7);
}

TEST(AccessTest, SizedHasItsShapeAndStartsAtZero) {
  struct Shape {
    int rows;
    int cols;
  };
  // 0 x 3 and 0 x 0 expect the same empty Grid, so only the getCols check below tells them apart.
  for (const Shape shape :
       {Shape{3, 4}, Shape{1, 1}, Shape{5, 1}, Shape{0, 0}, Shape{0, 3}, Shape{3, 0}}) {
    SCOPED_TRACE(testing::Message() << shape.rows << " x " << shape.cols);
    const Matrix<int> m(shape.rows, shape.cols);
    EXPECT_EQ(m.getRows(), shape.rows);
    EXPECT_EQ(m.getCols(), shape.cols);
    EXPECT_EQ(elementsOf(m), zeros(shape.rows, shape.cols));
  }
}

TEST(AccessTest, EveryPositionHasItsOwnEntry) {
  // Two transposed shapes, so that mixing up rows and columns in the storage formula shows.
  for (const auto& [rowCount, colCount] : {std::pair{2, 3}, std::pair{3, 2}}) {
    SCOPED_TRACE(testing::Message() << rowCount << " x " << colCount);
    Matrix<int> m(rowCount, colCount);
    Grid expected = zeros(rowCount, colCount);
    for (int i = 1; i <= rowCount; ++i) {
      for (int j = 1; j <= colCount; ++j) {
        // Each position gets a value of its own: 2 x 3 holds 11, 12, 13, 21, 22, 23. Two positions
        // sharing an entry would leave the later value in both.
        m.set(i, j, 10 * i + j);
        expected[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)] = 10 * i + j;
      }
    }
    // Compared only after the last write, so that a write which overwrote an earlier position's
    // entry is seen.
    EXPECT_EQ(elementsOf(m), expected);
  }
}

TEST(AccessTest, OutOfRangePositionThrowsAndChangesNothing) {
  struct Case {
    int row;
    int col;
    const char* cause;
  };
  const Case cases[] = {
      {0, 1, "OOB row"},          {-3, 1, "OOB row"},
      {4, 1, "OOB row"},  // one past the last row
      {INT_MIN, 1, "OOB row"},    {INT_MAX, 4, "OOB row"},
      {0, 0, "OOB row"},  // the row is tested before the column
      {4, 5, "OOB row"},          {1, 0, "OOB column"},
      {1, 5, "OOB column"},  // would alias (2, 1) without a column test
      {3, 5, "OOB column"},  // would run past the array
      {2, -1, "OOB column"},      {3, INT_MIN, "OOB column"},
      {1, INT_MAX, "OOB column"},
  };
  // Kept const and copied for each case, so that every position is tried against the same twelve
  // values.
  const Matrix<int> original = makeMatrix({{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}});
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "(" << c.row << ", " << c.col << ")");
    // A new copy for each case: a stray write made by one position cannot fail the cases after it.
    Matrix<int> m(original);
    EXPECT_MATRIX_EXCEPTION(m.get(c.row, c.col), std::string("get: ") + c.cause);
    // -1 is not among the values 1 to 12, so if the refused write landed on any element, the
    // comparison below would show it.
    EXPECT_MATRIX_EXCEPTION(m.set(c.row, c.col, -1), std::string("set: ") + c.cause);
    EXPECT_EQ(elementsOf(m), elementsOf(original));
  }
}

TEST(AccessTest, LastPositionIsInRange) {
  Matrix<int> m(3, 4);
  m.set(3, 4, 42);
  EXPECT_EQ(m.get(3, 4), 42);
  // The whole grid is compared, so the other eleven entries must still be zero after the write to
  // the last one.
  EXPECT_EQ(elementsOf(m), (Grid{{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 42}}));
}

TEST(AccessTest, EmptyShapesRejectEveryPosition) {
  struct Position {
    int row;
    int col;
  };
  // With no rows the row test fails first, whatever the column.
  for (const auto& [rowCount, colCount] : {std::pair{0, 0}, std::pair{0, 3}}) {
    Matrix<int> m(rowCount, colCount);
    // In the 0 x 3 shape, (1, 1) and (1, 3) have a valid column and fail by their row alone; (0,
    // 0) and (1, 0) fail both tests and must still name the row.
    for (const Position p :
         {Position{1, 1}, Position{0, 0}, Position{1, 0}, Position{0, 1}, Position{1, 3}}) {
      SCOPED_TRACE(testing::Message()
                   << rowCount << " x " << colCount << " at (" << p.row << ", " << p.col << ")");
      EXPECT_MATRIX_EXCEPTION(m.get(p.row, p.col), "get: OOB row");
      EXPECT_MATRIX_EXCEPTION(m.set(p.row, p.col, 1), "set: OOB row");
    }
  }
  // With rows but no columns every valid row fails the column test.
  Matrix<int> noColumns(2, 0);
  // Rows 1 and 2 both exist here, so the row test passes and the column must be named, for column
  // 0 as for column 1.
  for (const Position p : {Position{1, 1}, Position{2, 0}, Position{2, 1}}) {
    SCOPED_TRACE(testing::Message() << "2 x 0 at (" << p.row << ", " << p.col << ")");
    EXPECT_MATRIX_EXCEPTION(noColumns.get(p.row, p.col), "get: OOB column");
    EXPECT_MATRIX_EXCEPTION(noColumns.set(p.row, p.col, 1), "set: OOB column");
  }
}

TEST(CopyTest, CopyIsIndependentOfItsSource) {
  Matrix<int> a = makeMatrix({{1, 2, 3}, {4, 5, 6}});
  Matrix<int> b(a);
  EXPECT_EQ(elementsOf(b), elementsOf(a));

  // Writes go both ways, first to the copy and then to the source. An array shared by the two
  // would show 100 in a, or 200 in b.
  b.set(1, 1, 100);
  EXPECT_EQ(elementsOf(a), (Grid{{1, 2, 3}, {4, 5, 6}}));
  a.set(2, 3, 200);
  EXPECT_EQ(elementsOf(b), (Grid{{100, 2, 3}, {4, 5, 6}}));
}

// Shapes are compared rather than elements, because none of these matrices has an element to
// compare.
TEST(CopyTest, CopyKeepsEmptyShapes) {
  for (const auto& [rowCount, colCount] : {std::pair{0, 3}, std::pair{3, 0}, std::pair{0, 0}}) {
    SCOPED_TRACE(testing::Message() << rowCount << " x " << colCount);
    const Matrix<int> source(rowCount, colCount);
    const Matrix<int> copy(source);
    EXPECT_EQ(copy.getRows(), rowCount);
    EXPECT_EQ(copy.getCols(), colCount);
  }
}

TEST(AssignmentTest, TakesShapeAndValuesAndLeavesSourceAlone) {
  struct Case {
    const char* name;
    Matrix<int> target;
    Matrix<int> source;
  };
  Case cases[] = {
      {"grow", makeMatrix({{1, 2}, {3, 4}}),
       makeMatrix({{1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}, {11, 12, 13, 14, 15}})},
      {"shrink", makeMatrix({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}), makeMatrix({{-1}, {-2}})},
      {"same shape", makeMatrix({{1, 2}, {3, 4}}), makeMatrix({{5, 6}, {7, 8}})},
      {"from empty", makeMatrix({{1, 2}, {3, 4}}), Matrix<int>(0, 4)},
      {"to empty", Matrix<int>(0, 0), makeMatrix({{9, 8, 7}})},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Taken before the assignment, so that a source altered by it cannot serve as its own
    // expectation.
    const Grid sourceValues = elementsOf(c.source);
    Matrix<int>& result = (c.target = c.source);
    EXPECT_EQ(&result, &c.target);
    EXPECT_EQ(c.target.getRows(), c.source.getRows());
    EXPECT_EQ(c.target.getCols(), c.source.getCols());
    EXPECT_EQ(elementsOf(c.target), sourceValues);
    EXPECT_EQ(elementsOf(c.source), sourceValues);

    // The "from empty" case leaves the target at 0 x 4, where (1, 1) does not exist and set would
    // throw.
    if (c.target.getRows() > 0) {
      // A write to the target must not reach the source: equal values alone would not reveal an
      // array shared by both.
      c.target.set(1, 1, 1000);
      EXPECT_EQ(elementsOf(c.source), sourceValues);
    }
  }
}

TEST(AssignmentTest, ToItselfKeepsShapeAndValues) {
  Matrix<int> m = makeMatrix({{1, 2, 3}, {4, 5, 6}});
  const Matrix<int>& alias = m;  // through an alias, so that no compiler objects to m = m
  // An assignment that released or zeroed its own array before reading the source would lose the
  // values here, since both are one object.
  Matrix<int>& result = (m = alias);
  EXPECT_EQ(&result, &m);
  EXPECT_EQ(elementsOf(m), (Grid{{1, 2, 3}, {4, 5, 6}}));
}

TEST(SwapTest, ExchangesShapesAndValues) {
  struct Case {
    const char* name;
    Matrix<int> a;
    Matrix<int> b;
  };
  Case cases[] = {
      {"2 x 3 with 4 x 1", makeMatrix({{1, 2, 3}, {4, 5, 6}}),
       makeMatrix({{-1}, {-2}, {-3}, {-4}})},
      {"same shape", makeMatrix({{1, 2}, {3, 4}}), makeMatrix({{5, 6}, {7, 8}})},
      {"with 0 x 2", makeMatrix({{1, 2}, {3, 4}}), Matrix<int>(0, 2)},
      {"with 3 x 0", makeMatrix({{7}}), Matrix<int>(3, 0)},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both sides are recorded first, because after the swap neither matrix holds its former state
    // to compare with.
    const int aRows = c.a.getRows();
    const int aCols = c.a.getCols();
    const Grid aValues = elementsOf(c.a);
    const int bRows = c.b.getRows();
    const int bCols = c.b.getCols();
    const Grid bValues = elementsOf(c.b);

    c.a.swap(c.b);
    EXPECT_EQ(c.a.getRows(), bRows);
    // For the 0 x 2 partner the column count is checked only here: its Grid is empty and carries
    // no width.
    EXPECT_EQ(c.a.getCols(), bCols);
    EXPECT_EQ(elementsOf(c.a), bValues);
    EXPECT_EQ(c.b.getRows(), aRows);
    EXPECT_EQ(c.b.getCols(), aCols);
    EXPECT_EQ(elementsOf(c.b), aValues);
  }
}

TEST(SwapTest, WithItselfKeepsShapeAndValues) {
  Matrix<int> m = makeMatrix({{1, 2, 3}, {4, 5, 6}});
  // A swap that overwrote one side before saving the other would lose the values, both sides being
  // the same object.
  m.swap(m);
  EXPECT_EQ(m.getRows(), 2);
  EXPECT_EQ(m.getCols(), 3);
  EXPECT_EQ(elementsOf(m), (Grid{{1, 2, 3}, {4, 5, 6}}));
}

TEST(ResizeTest, GivesNewShapeOfZeros) {
  struct Shape {
    int rows;
    int cols;
  };
  // The same shape too: resize always discards the former values.
  for (const Shape shape : {Shape{2, 5}, Shape{3, 3}, Shape{4, 1}, Shape{0, 0}, Shape{0, 2}}) {
    SCOPED_TRACE(testing::Message() << shape.rows << " x " << shape.cols);
    // Made anew for each shape and without a zero among its values, so that any value surviving
    // the resize shows.
    Matrix<int> m = makeMatrix({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
    m.resize(shape.rows, shape.cols);
    EXPECT_EQ(m.getRows(), shape.rows);
    EXPECT_EQ(m.getCols(), shape.cols);
    EXPECT_EQ(elementsOf(m), zeros(shape.rows, shape.cols));
    // The first row past the new shape must be refused. For 0 x 0 this is (1, 1), which the former
    // 3 x 3 bounds would have let through.
    EXPECT_MATRIX_EXCEPTION(m.get(shape.rows + 1, 1), "get: OOB row");
    // Without rows, row 1 itself is out of range and the row test would fail first, so the column
    // text could not appear.
    if (shape.rows > 0) {
      EXPECT_MATRIX_EXCEPTION(m.get(1, shape.cols + 1), "get: OOB column");
    }
  }
}

// For INT_MAX x INT_MAX with a 32-bit int, the true count is 2^62 - 2^32 + 1, which wraps to 1. A
// check on the int product would thus take it for a single element.
TEST(ShapeTest, UnallocatableShapesThrowAndChangeNothing) {
  struct Shape {
    int rows;
    int cols;
  };
  // Only shapes refused before allocation: anything else would try for gigabytes.
  const Shape shapes[] = {
      {-1, 1},
      {1, -1},
      {-1, -1},
      {INT_MIN, 0},
      {0, -5},             // a negative count is refused even when the product would be 0
      {INT_MAX, INT_MAX},  // the int product wraps; the byte count passes PTRDIFF_MAX
      {INT_MIN, INT_MIN},  // the int product wraps to 0
  };
  for (const Shape shape : shapes) {
    SCOPED_TRACE(testing::Message() << shape.rows << " x " << shape.cols);
    EXPECT_THROW((void)Matrix<int>(shape.rows, shape.cols), std::bad_array_new_length);

    // Made inside the loop, so that every shape is refused by an intact 2 x 3 matrix.
    Matrix<int> m = makeMatrix({{1, 2, 3}, {4, 5, 6}});
    EXPECT_THROW(m.resize(shape.rows, shape.cols), std::bad_array_new_length);
    // A changed shape would send elementsOf far past the array.
    ASSERT_EQ(m.getRows(), 2);
    // A failed ASSERT leaves the whole test function, so the element comparison and the remaining
    // shapes are skipped.
    ASSERT_EQ(m.getCols(), 3);
    EXPECT_EQ(elementsOf(m), (Grid{{1, 2, 3}, {4, 5, 6}}));
  }
}

TEST(MatrixExceptionTest, GetNameReturnsACopyOfTheText) {
  // Checked at compile time: declval makes no object, and its const argument also requires getName
  // to be callable on a const exception.
  static_assert(
      std::is_same_v<decltype(std::declval<const MatrixException&>().getName()), std::string>,
      "getName must hand out a copy, not a view of the exception's own text");
  const MatrixException e("set: OOB row");
  std::string name = e.getName();
  // Writing to the returned string must leave the exception's own text as it was.
  name[0] = 'X';
  EXPECT_EQ(e.getName(), "set: OOB row");

  const MatrixException copy(e);
  EXPECT_EQ(copy.getName(), "set: OOB row");
}

// Counts flushes, which a stream operator must not cause.
class SyncCountingBuffer : public std::stringbuf {
 public:
  int syncs = 0;

 protected:
  // Flushing the stream, by std::flush or std::endl, reaches the buffer through this virtual
  // function, so each flush raises the count by one.
  int sync() override {
    ++syncs;
    return std::stringbuf::sync();
  }
};

TEST(MatrixExceptionTest, StreamOperatorWritesPrefixAndTextOnly) {
  for (const char* text : {"set: OOB row", "multiply: incompatible matrices", ""}) {
    SCOPED_TRACE(text);
    SyncCountingBuffer buffer;
    std::ostream os(&buffer);
    os << "before|";
    // The operator is given a temporary, so it must accept one, and it must return the same stream
    // for chaining to work.
    std::ostream& result = (os << MatrixException(text));
    EXPECT_EQ(&result, &os);
    // Exact equality also rules out a trailing newline, and text already in the stream must stay
    // in front.
    EXPECT_EQ(buffer.str(), std::string("before|Matrix Exception: ") + text);
    EXPECT_EQ(buffer.syncs, 0);
  }
}

}  // namespace
