// A matrix's life: construction, element access, copying, assignment, swap and resize, and the
// exception's text.
#include <gtest/gtest.h>
#include <matrix/Matrix.h>

#include <climits>
#include <functional>
#include <new>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>

#include "support/matrix_implementations.h"
#include "support/matrix_test_common.h"

namespace {

using matrix_test::describe;
using matrix_test::ElementRows;
using matrix_test::elementsOf;
using matrix_test::zeros;

// A row count and a column count, printed as "rows x cols".
struct Dimensions {
  int rows;
  int cols;
};

std::ostream& operator<<(std::ostream& os, Dimensions shape) {
  return os << shape.rows << " x " << shape.cols;
}

// Only shapes refused before allocation: anything else would try for gigabytes.
const Dimensions unallocatable[] = {
    {-1, 1},
    {1, -1},
    {-1, -1},
    {INT_MIN, 0},
    {0, -5},             // a negative count is refused even when the product would be 0
    {INT_MAX, INT_MAX},  // the int product wraps; the byte count passes PTRDIFF_MAX
    {INT_MIN, INT_MIN},  // the int product wraps to 0
};

TEST(ConstructionTest, DefaultIsOneByOneZero) {
  Matrix<int> m;
  EXPECT_EQ(m.getRows(), 1);
  EXPECT_EQ(m.getCols(), 1);
  EXPECT_EQ(m.get(1, 1), 0);
  m.set(1, 1, 7);
  EXPECT_EQ(m.get(1, 1), 7);
}

TEST(ConstructionTest, SizedHasItsShapeAndStartsAtZero) {
  for (const Dimensions shape : {Dimensions{3, 4}, Dimensions{1, 1}, Dimensions{5, 1},
                                 Dimensions{0, 0}, Dimensions{0, 3}, Dimensions{3, 0}}) {
    SCOPED_TRACE(testing::Message() << shape);
    const Matrix<int> m(shape.rows, shape.cols);
    EXPECT_EQ(m.getRows(), shape.rows);
    EXPECT_EQ(m.getCols(), shape.cols);
    EXPECT_EQ(elementsOf(m), zeros(shape.rows, shape.cols));
  }
}

TEST(ConstructionTest, NestedListsGiveTheRowsInOrder) {
  const Matrix<int> wide{{1, 2, 3}, {4, 5, 6}};
  EXPECT_EQ(describe(wide), "2 x 3 {{1, 2, 3}, {4, 5, 6}}");
  const Matrix<int> tall{{1}, {-2}, {INT_MIN}};
  EXPECT_EQ(describe(tall), "3 x 1 {{1}, {-2}, {-2147483648}}");
}

TEST(ConstructionTest, RaggedRowsThrow) {
  EXPECT_MATRIX_EXCEPTION((Matrix<int>{{1, 2}, {3}}), "Matrix: rows differ in length");
  EXPECT_MATRIX_EXCEPTION((Matrix<int>{{1}, {2, 3}}), "Matrix: rows differ in length");
  EXPECT_MATRIX_EXCEPTION((Matrix<int>{{1, 2}, {3, 4}, {}}), "Matrix: rows differ in length");
}

// Two counts in braces, or empty braces, give a shape: the nested-list constructor must not take
// them over.
TEST(ConstructionTest, BracesAroundCountsGiveAShape) {
  const Matrix<int> sized{2, 3};
  EXPECT_EQ(elementsOf(sized), zeros(2, 3));
  const Matrix<int> empty{};
  EXPECT_EQ(elementsOf(empty), zeros(1, 1));
}

// An empty list in parentheses has no rows, and so no columns either; one empty row has no columns.
TEST(ConstructionTest, EmptyListsGiveEmptyShapes) {
  EXPECT_EQ(describe(Matrix<int>({})), "0 x 0 {}");
  EXPECT_EQ(describe(Matrix<int>{{}}), "1 x 0 {{}}");
}

TEST(ConstructionTest, UnallocatableShapesThrow) {
  for (const Dimensions shape : unallocatable) {
    SCOPED_TRACE(testing::Message() << shape);
    EXPECT_THROW((void)Matrix<int>(shape.rows, shape.cols), std::bad_array_new_length);
  }
}

// A dimension of INT_MAX with no elements is a shape like any other. Here no loop runs to INT_MAX
// (the other dimension bounds the outer loops, or the shapes are refused first), so these finish at
// once in every build; large_shape_test.cpp runs the loops that reach INT_MAX.
TEST(ShapeTest, EmptyShapesWithADimensionOfIntMax) {
  const Matrix<int> tall(INT_MAX, 0);
  const Matrix<int> wide(0, INT_MAX);
  EXPECT_EQ(describe(Matrix<int>(wide)), "0 x 2147483647 {}");
  EXPECT_TRUE(wide.isZero());
  EXPECT_TRUE(wide.equals(Matrix<int>(0, INT_MAX)));
  EXPECT_FALSE(wide.equals(tall));
  EXPECT_FALSE(tall.isIdentity());
  EXPECT_EQ(describe(wide.add(1)), "0 x 2147483647 {}");
  EXPECT_EQ(describe(wide.add(wide)), "0 x 2147483647 {}");
  EXPECT_EQ(describe(tall.transpose()), "0 x 2147483647 {}");
  EXPECT_EQ(describe(wide.multiply(tall)), "0 x 0 {}");
  EXPECT_MATRIX_EXCEPTION((void)tall.multiply(tall), "multiply: incompatible matrices");
  Matrix<int> rowsOnly(INT_MAX, 0);
  EXPECT_NO_THROW(rowsOnly.rowSwap(1, INT_MAX));
  EXPECT_MATRIX_EXCEPTION(rowsOnly.rowAdd(INT_MAX, 0, 1), "rowAdd: OOB row");
}

// Element access on every implementation of the interface.
using AccessTest = matrix_test::ImplementationTest;
MATRIX_INSTANTIATE_FOR_IMPLEMENTATIONS(AccessTest);

TEST_P(AccessTest, EveryPositionHasItsOwnEntry) {
  // Two transposed shapes, so that mixing up rows and columns in the storage formula shows.
  for (const Dimensions shape : {Dimensions{2, 3}, Dimensions{3, 2}}) {
    SCOPED_TRACE(testing::Message() << shape);
    const auto m = make(Matrix<int>(shape.rows, shape.cols));
    ElementRows expected = zeros(shape.rows, shape.cols);
    for (int i = 1; i <= shape.rows; ++i) {
      for (int j = 1; j <= shape.cols; ++j) {
        m->set(i, j, 10 * i + j);
        expected[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)] = 10 * i + j;
      }
    }
    EXPECT_EQ(elementsOf(*m), expected);
  }
}

TEST_P(AccessTest, OutOfRangePositionThrowsAndChangesNothing) {
  const matrix_test::RefusedPosition positions[] = {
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
  const Matrix<int> original{{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}};
  matrix_test::expectPositionsRefused(positions, elementsOf(original), [&](const auto& check) {
    const auto m = make(original);
    check(*m, *m);
  });
}

TEST_P(AccessTest, LastPositionIsInRange) {
  const auto m = make(Matrix<int>(3, 4));
  m->set(3, 4, 42);
  EXPECT_EQ(m->get(3, 4), 42);
  EXPECT_EQ(elementsOf(*m), (ElementRows{{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 42}}));
}

TEST_P(AccessTest, EmptyShapesRejectEveryPosition) {
  struct Position {
    int row;
    int col;
  };
  // With no rows the row test fails first, whatever the column.
  for (const Dimensions shape : {Dimensions{0, 0}, Dimensions{0, 3}}) {
    const auto m = make(Matrix<int>(shape.rows, shape.cols));
    for (const Position p :
         {Position{1, 1}, Position{0, 0}, Position{1, 0}, Position{0, 1}, Position{1, 3}}) {
      SCOPED_TRACE(testing::Message() << shape << " at (" << p.row << ", " << p.col << ")");
      EXPECT_MATRIX_EXCEPTION(m->get(p.row, p.col), "get: OOB row");
      EXPECT_MATRIX_EXCEPTION(m->set(p.row, p.col, 1), "set: OOB row");
    }
  }
  // With rows but no columns every valid row fails the column test.
  const auto noColumns = make(Matrix<int>(2, 0));
  for (const Position p : {Position{1, 1}, Position{2, 0}, Position{2, 1}}) {
    SCOPED_TRACE(testing::Message() << "2 x 0 at (" << p.row << ", " << p.col << ")");
    EXPECT_MATRIX_EXCEPTION(noColumns->get(p.row, p.col), "get: OOB column");
    EXPECT_MATRIX_EXCEPTION(noColumns->set(p.row, p.col, 1), "set: OOB column");
  }
}

// Reports one row more than Matrix stores for it.
class RowsOverstated : public Matrix<int> {
 public:
  using Matrix<int>::Matrix;
  using Matrix<int>::operator=;
  int getRows() const override { return Matrix<int>::getRows() + 1; }
};

// Reports one column more than Matrix stores for it.
class ColsOverstated : public Matrix<int> {
 public:
  using Matrix<int>::Matrix;
  using Matrix<int>::operator=;
  int getCols() const override { return Matrix<int>::getCols() + 1; }
};

// The four stored elements, read where they are.
template <typename M>
ElementRows storedTwoByTwo(const M& m) {
  return {{m.Matrix<int>::get(1, 1), m.Matrix<int>::get(1, 2)},
          {m.Matrix<int>::get(2, 1), m.Matrix<int>::get(2, 2)}};
}

template <typename M>
void fillTwoByTwo(M& m) {
  m.set(1, 1, 1);
  m.set(1, 2, 2);
  m.set(2, 1, 3);
  m.set(2, 2, 4);
}

// A row that passes the test against getRows() but lies past the stored rows is refused with the
// same text, instead of reaching past the array; so are the operations that reach it.
TEST(StoredShapeTest, RowsPastTheStoredOnesThrowAndTouchNothing) {
  struct Case {
    const char* name;
    void (*run)(RowsOverstated&);
    const char* text;
  };
  const Case cases[] = {
      {"set(3, 1, 42)", [](RowsOverstated& m) { m.set(3, 1, 42); }, "set: OOB row"},
      {"get(3, 1)", [](RowsOverstated& m) { (void)m.get(3, 1); }, "get: OOB row"},
      {"get(3, 2)", [](RowsOverstated& m) { (void)m.get(3, 2); }, "get: OOB row"},
      {"rowMultiply(3, 2) reads the row first", [](RowsOverstated& m) { m.rowMultiply(3, 2); },
       "get: OOB row"},
      {"rowSwap(1, 3) reads both rows first", [](RowsOverstated& m) { m.rowSwap(1, 3); },
       "get: OOB row"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RowsOverstated m(2, 2);
    fillTwoByTwo(m);
    EXPECT_MATRIX_EXCEPTION(c.run(m), c.text);
    EXPECT_EQ(storedTwoByTwo(m), (ElementRows{{1, 2}, {3, 4}}));
  }
}

// Columns are tested against the stored column count, not getCols(): a column past the stored ones
// would otherwise alias an element of the next row.
TEST(StoredShapeTest, ColumnsPastTheStoredOnesThrowAndTouchNothing) {
  ColsOverstated m(2, 2);
  fillTwoByTwo(m);
  EXPECT_MATRIX_EXCEPTION(m.get(1, 3), "get: OOB column");
  EXPECT_MATRIX_EXCEPTION(m.set(1, 3, 42), "set: OOB column");
  EXPECT_MATRIX_EXCEPTION(m.get(2, 3), "get: OOB column");
  EXPECT_MATRIX_EXCEPTION(m.set(2, 3, 42), "set: OOB column");
  EXPECT_EQ(storedTwoByTwo(m), (ElementRows{{1, 2}, {3, 4}}));
}

// Answers one row or one column more than its first answer from the second answer on, and holds a
// 3 x 3 Matrix part, so that every element an operation reads exists: the bounds that an operation
// asks at every loop test then run past the shape of the result it made from the first answers.
class GrowingMatrix : public Matrix<int> {
 public:
  enum class Grows { Rows, Cols };

  explicit GrowingMatrix(Grows grows) : Matrix<int>(matrix_test::numbered(3, 3)), grows_(grows) {}
  using Matrix<int>::operator=;

  int getRows() const override { return answer(rowAnswers_, grows_ == Grows::Rows); }
  int getCols() const override { return answer(colAnswers_, grows_ == Grows::Cols); }

 private:
  static int answer(int& answers, bool grows) { return grows && answers++ > 0 ? 3 : 2; }

  Grows grows_;
  mutable int rowAnswers_ = 0;
  mutable int colAnswers_ = 0;
};

// The result's own position checks refuse the first position past its shape, with the texts of
// set, instead of writing past its array.
TEST(StoredShapeTest, ResultsRefusePositionsPastTheirShapeWhenAnOperandGrows) {
  using Grows = GrowingMatrix::Grows;
  const Matrix<int> exact = matrix_test::numbered(2, 2);
  struct Case {
    const char* name;
    std::function<Matrix<int>()> run;
    const char* text;
  };
  const Case cases[] = {
      {"scalar add, rows grow", [] { return GrowingMatrix(Grows::Rows).add(1); }, "set: OOB row"},
      {"scalar add, columns grow", [] { return GrowingMatrix(Grows::Cols).add(1); },
       "set: OOB column"},
      {"add, rows grow", [] { return GrowingMatrix(Grows::Rows).add(GrowingMatrix(Grows::Rows)); },
       "set: OOB row"},
      {"subtract, columns grow",
       [] { return GrowingMatrix(Grows::Cols).subtract(GrowingMatrix(Grows::Cols)); },
       "set: OOB column"},
      {"multiply, the left operand's rows grow",
       [&] { return GrowingMatrix(Grows::Rows).multiply(exact); }, "set: OOB row"},
      {"multiply, the right operand's columns grow",
       [&] { return exact.multiply(GrowingMatrix(Grows::Cols)); }, "set: OOB column"},
      // The result's columns are the operand's rows.
      {"transpose, rows grow", [] { return GrowingMatrix(Grows::Rows).transpose(); },
       "set: OOB column"},
      {"transpose, columns grow", [] { return GrowingMatrix(Grows::Cols).transpose(); },
       "set: OOB row"},
      {"m * s, rows grow", [] { return GrowingMatrix(Grows::Rows) * 2; }, "set: OOB row"},
      {"s * m, columns grow", [] { return 2 * GrowingMatrix(Grows::Cols); }, "set: OOB column"},
      {"m - s, rows grow", [] { return GrowingMatrix(Grows::Rows) - 2; }, "set: OOB row"},
      {"-m, columns grow", [] { return -GrowingMatrix(Grows::Cols); }, "set: OOB column"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_MATRIX_EXCEPTION(c.run(), c.text);
  }
}

// Copies may be made of every implementation; the copy is a Matrix of its own.
using CopyTest = matrix_test::ImplementationTest;
MATRIX_INSTANTIATE_FOR_IMPLEMENTATIONS(CopyTest);

TEST_P(CopyTest, CopyIsIndependentOfItsSource) {
  const auto a = make(Matrix<int>{{1, 2, 3}, {4, 5, 6}});
  Matrix<int> b(*a);
  EXPECT_EQ(elementsOf(b), elementsOf(*a));

  b.set(1, 1, 100);
  EXPECT_EQ(elementsOf(*a), (ElementRows{{1, 2, 3}, {4, 5, 6}}));
  a->set(2, 3, 200);
  EXPECT_EQ(elementsOf(b), (ElementRows{{100, 2, 3}, {4, 5, 6}}));
}

TEST_P(CopyTest, CopyKeepsEmptyShapes) {
  for (const Dimensions shape : {Dimensions{0, 3}, Dimensions{3, 0}, Dimensions{0, 0}}) {
    SCOPED_TRACE(testing::Message() << shape);
    const auto source = make(Matrix<int>(shape.rows, shape.cols));
    const Matrix<int> copy(*source);
    EXPECT_EQ(copy.getRows(), shape.rows);
    EXPECT_EQ(copy.getCols(), shape.cols);
  }
}

// The operations that give a matrix a new shape, on the implementations that take one.
using AssignmentTest = matrix_test::ImplementationTest;
using SwapTest = matrix_test::ImplementationTest;
using ResizeTest = matrix_test::ImplementationTest;
MATRIX_INSTANTIATE_FOR_RESHAPABLE(AssignmentTest);
MATRIX_INSTANTIATE_FOR_RESHAPABLE(SwapTest);
MATRIX_INSTANTIATE_FOR_RESHAPABLE(ResizeTest);

// Pairs of matrices for assignment and swap.
struct Pair {
  const char* name;
  Matrix<int> first;
  Matrix<int> second;
};

TEST_P(AssignmentTest, TakesShapeAndValuesAndLeavesSourceAlone) {
  const Pair cases[] = {
      {"grow", {{1, 2}, {3, 4}}, {{1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}, {11, 12, 13, 14, 15}}},
      {"shrink", {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}, {{-1}, {-2}}},
      {"same shape", {{1, 2}, {3, 4}}, {{5, 6}, {7, 8}}},
      {"from empty", {{1, 2}, {3, 4}}, Matrix<int>(0, 4)},
      {"to empty", Matrix<int>(0, 0), {{9, 8, 7}}},
  };
  for (const Pair& c : cases) {
    SCOPED_TRACE(c.name);
    forEachPairing(c.first, c.second, [&](Matrix<int>& target, Matrix<int>& source) {
      const ElementRows sourceValues = elementsOf(source);
      Matrix<int>& result = (target = source);
      EXPECT_EQ(&result, &target);
      EXPECT_EQ(target.getRows(), source.getRows());
      EXPECT_EQ(target.getCols(), source.getCols());
      EXPECT_EQ(elementsOf(target), sourceValues);
      EXPECT_EQ(elementsOf(source), sourceValues);

      if (target.getRows() > 0) {
        target.set(1, 1, 1000);
        EXPECT_EQ(elementsOf(source), sourceValues);
      }
    });
  }
}

TEST_P(AssignmentTest, ToItselfKeepsShapeAndValues) {
  const auto m = make(Matrix<int>{{1, 2, 3}, {4, 5, 6}});
  const Matrix<int>& alias = *m;  // through an alias, so that no compiler objects to m = m
  Matrix<int>& result = (*m = alias);
  EXPECT_EQ(&result, m.get());
  EXPECT_EQ(elementsOf(*m), (ElementRows{{1, 2, 3}, {4, 5, 6}}));
}

TEST_P(SwapTest, ExchangesShapesAndValues) {
  const Pair cases[] = {
      {"2 x 3 with 4 x 1", {{1, 2, 3}, {4, 5, 6}}, {{-1}, {-2}, {-3}, {-4}}},
      {"same shape", {{1, 2}, {3, 4}}, {{5, 6}, {7, 8}}},
      {"with 0 x 2", {{1, 2}, {3, 4}}, Matrix<int>(0, 2)},
      {"with 3 x 0", {{7}}, Matrix<int>(3, 0)},
  };
  for (const Pair& c : cases) {
    SCOPED_TRACE(c.name);
    forEachPairing(c.first, c.second, [&](Matrix<int>& a, Matrix<int>& b) {
      a.swap(b);
      EXPECT_EQ(describe(a), describe(c.second));
      EXPECT_EQ(describe(b), describe(c.first));
    });
  }
}

TEST_P(SwapTest, WithItselfKeepsShapeAndValues) {
  const auto m = make(Matrix<int>{{1, 2, 3}, {4, 5, 6}});
  m->swap(*m);
  EXPECT_EQ(describe(*m), "2 x 3 {{1, 2, 3}, {4, 5, 6}}");
}

TEST_P(ResizeTest, GivesNewShapeOfZeros) {
  // The same shape too: resize always discards the former values.
  for (const Dimensions shape :
       {Dimensions{2, 5}, Dimensions{3, 3}, Dimensions{4, 1}, Dimensions{0, 0}, Dimensions{0, 2}}) {
    SCOPED_TRACE(testing::Message() << shape);
    const auto m = make(Matrix<int>{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
    m->resize(shape.rows, shape.cols);
    EXPECT_EQ(m->getRows(), shape.rows);
    EXPECT_EQ(m->getCols(), shape.cols);
    EXPECT_EQ(elementsOf(*m), zeros(shape.rows, shape.cols));
    EXPECT_MATRIX_EXCEPTION(m->get(shape.rows + 1, 1), "get: OOB row");
    if (shape.rows > 0) {
      EXPECT_MATRIX_EXCEPTION(m->get(1, shape.cols + 1), "get: OOB column");
    }
  }
}

TEST_P(ResizeTest, UnallocatableShapesThrowAndChangeNothing) {
  for (const Dimensions shape : unallocatable) {
    SCOPED_TRACE(testing::Message() << shape);
    const auto m = make(Matrix<int>{{1, 2, 3}, {4, 5, 6}});
    EXPECT_THROW(m->resize(shape.rows, shape.cols), std::bad_array_new_length);
    // A changed shape would send elementsOf far past the array.
    ASSERT_EQ(m->getRows(), 2);
    ASSERT_EQ(m->getCols(), 3);
    EXPECT_EQ(elementsOf(*m), (ElementRows{{1, 2, 3}, {4, 5, 6}}));
  }
}

// getName hands out a copy, and the exception keeps a copy of its own: neither the string it was
// made from nor the exception it was copied from needs to outlive it.
TEST(MatrixExceptionTest, GetNameReturnsACopyOfTheText) {
  static_assert(
      std::is_same_v<decltype(std::declval<const MatrixException&>().getName()), std::string>,
      "getName must hand out a copy, not a view of the exception's own text");
  std::string text = "set: OOB row";
  std::optional<MatrixException> original(std::in_place, text);
  text.assign("a longer text that takes the place of the first one");
  EXPECT_EQ(original->getName(), "set: OOB row");

  const MatrixException copy(*original);
  original.reset();
  EXPECT_EQ(copy.getName(), "set: OOB row");
}

// Counts flushes, which a stream operator must not cause.
class SyncCountingBuffer : public std::stringbuf {
 public:
  int syncs = 0;

 protected:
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
    std::ostream& result = (os << MatrixException(text));
    EXPECT_EQ(&result, &os);
    EXPECT_EQ(buffer.str(), std::string("before|Matrix Exception: ") + text);
    EXPECT_EQ(buffer.syncs, 0);
  }
}

}  // namespace
