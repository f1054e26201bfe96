// Read-only views: what they read, how they map positions, and that every operation that would
// write is refused before anything is read or written.
#include <gtest/gtest.h>
#include <matrix/Matrix.h>
#include <matrix/Views.h>

#include <climits>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>

#include "support/matrix_implementations.h"
#include "support/matrix_test_common.h"

namespace {

using matrix_test::describe;

// The accepting assertion gives the rejecting ones their meaning: construction from a matrix that
// outlives the view compiles, while an rvalue of the same matrix type is turned down at compile
// time.
static_assert(std::is_constructible_v<ReadOnlyTransposedView<int>, const Matrix<int>&>);
static_assert(!std::is_constructible_v<ReadOnlyTransposedView<int>, Matrix<int>&&>,
              "a view of a temporary would dangle");
// The four ints are the block's first row, first column, row count and column count, so this tests
// the same full argument list that the tests below use with a named matrix.
static_assert(!std::is_constructible_v<ReadOnlyBlockView<int>, Matrix<int>&&, int, int, int, int>,
              "a view of a temporary would dangle");

TEST(ReadOnlyViewsTest, ReadTheViewedMatrixAndServeAsConstMatrix) {
  const Matrix<int> a{{1, 2, 3}, {4, 5, 6}};
  const ReadOnlyTransposedView<int> transposed(a);
  // First row 1, first column 2, two rows, two columns: the block covers columns 2 and 3 of both
  // rows of a, which gives {2, 3} and {5, 6}.
  const ReadOnlyBlockView<int> block(a, 1, 2, 2, 2);
  EXPECT_EQ(describe(transposed), "3 x 2 {{1, 4}, {2, 5}, {3, 6}}");
  EXPECT_EQ(describe(block), "2 x 2 {{2, 3}, {5, 6}}");
  // Views stack: this transposes the block, not a, so the block's row {2, 3} comes back as the
  // first column.
  EXPECT_EQ(describe(ReadOnlyTransposedView<int>(static_cast<const Matrix<int>&>(block))),
            "2 x 2 {{2, 5}, {3, 6}}");
  // Position (1, 1) of this block is (2, 1) of the transposed view, which is (1, 2) of a and holds
  // 2; the next row leads to a's (1, 3), which holds 3.
  EXPECT_EQ(describe(ReadOnlyBlockView<int>(transposed, 2, 1, 2, 1)), "2 x 1 {{2}, {3}}");

  // Every reading operation of the library takes a read-only view as a const Matrix<int>&.
  const Matrix<int>& viewed = block;
  // Here the view is the right operand. Entry (1, 2) is row 1 of a times row 2 of a: 1*4 + 2*5 +
  // 3*6 = 32.
  EXPECT_EQ(describe(a.multiply(transposed)), "2 x 2 {{14, 32}, {32, 77}}");
  EXPECT_EQ(describe(viewed + viewed), "2 x 2 {{4, 6}, {10, 12}}");
  EXPECT_EQ(describe(viewed.transpose()), "2 x 2 {{2, 5}, {3, 6}}");
  EXPECT_TRUE(transposed.equals(a.transpose()));
  EXPECT_FALSE(viewed.isZero());
  EXPECT_EQ(viewed.toString(), Matrix<int>({{2, 3}, {5, 6}}).toString());
  EXPECT_EQ(matrix::trace(viewed), 8);
  // The square of {{2, 3}, {5, 6}}: entry (1, 1) is 2*2 + 3*5 = 19 and entry (2, 2) is 5*3 + 6*6 =
  // 51.
  EXPECT_EQ(describe(matrix::power(viewed, 2)), "2 x 2 {{19, 24}, {40, 51}}");
  EXPECT_EQ(describe(-viewed * 2), "2 x 2 {{-4, -6}, {-10, -12}}");
  // Building a plain Matrix from the view copies the elements that the view shows, although the
  // view's own Matrix part is empty, as the next test checks.
  EXPECT_EQ(describe(Matrix<int>(viewed)), "2 x 2 {{2, 3}, {5, 6}}");
  EXPECT_EQ(describe(Matrix<double>(transposed)), "3 x 2 {{1, 4}, {2, 5}, {3, 6}}");
  EXPECT_EQ(describe(a), "2 x 3 {{1, 2, 3}, {4, 5, 6}}");
}

TEST(ReadOnlyViewsTest, FollowTheViewedMatrixAndCopyAsSecondViews) {
  Matrix<int> a{{1, 2}, {3, 4}};
  const ReadOnlyTransposedView<int> transposed(a);
  const ReadOnlyBlockView<int> block(a, 2, 1, 1, 2);
  // This must pick the copy constructor, not the one that views a matrix. A transpose of the
  // transpose would read {{1, 2}, {30, 4}} after the set below, where the copy has to read {{1,
  // 30}, {2, 4}}.
  const ReadOnlyTransposedView<int> transposedCopy(transposed);
  const ReadOnlyBlockView<int> blockCopy(block);
  // The views are already made when the element changes, so the new value can show in them only if
  // they read through to a. The element at (2, 1) appears at (1, 2) of the transpose and at (1, 1)
  // of the block.
  a.set(2, 1, 30);
  EXPECT_EQ(describe(transposed), "2 x 2 {{1, 30}, {2, 4}}");
  EXPECT_EQ(describe(transposedCopy), "2 x 2 {{1, 30}, {2, 4}}");
  EXPECT_EQ(describe(blockCopy), "1 x 2 {{30, 4}}");
  for (const Matrix<int>* view :
       {static_cast<const Matrix<int>*>(&transposed), static_cast<const Matrix<int>*>(&block),
        static_cast<const Matrix<int>*>(&transposedCopy),
        static_cast<const Matrix<int>*>(&blockCopy)}) {
    // The qualified call skips virtual dispatch and asks the base part itself. A shape of 0 x 0
    // there shows that the view holds no elements of its own, in copies as well as in the first
    // views.
    EXPECT_EQ(view->Matrix<int>::getRows(), 0);
    EXPECT_EQ(view->Matrix<int>::getCols(), 0);
  }

  // The transposed view takes the new shape; the block keeps its own, and the viewed matrix's
  // get refuses what now lies outside it.
  a.resize(1, 3);
  EXPECT_EQ(describe(transposed), "3 x 1 {{0}, {0}, {0}}");
  EXPECT_EQ(block.getRows(), 1);
  // Position (1, 1) is inside the block's own 1 x 2 shape, so the block lets it through. It maps
  // to (2, 1) of a, which now has a single row, and the refusal comes from there.
  EXPECT_MATRIX_EXCEPTION(block.get(1, 1), "get: OOB row");
}

// The expected text tells which check fired. Passed on unchecked, (4, 1) of the transposed view
// would reach the 2 x 3 matrix as (1, 4) and be reported as a column error instead of a row error.
// Where row and column are both outside, as in (4, 0), the row is the one reported.
TEST(ReadOnlyViewsTest, RefusePositionsOutsideTheViewBeforeTheViewedMatrix) {
  struct Case {
    int row;
    int col;
    const char* text;
  };
  // The 3 x 2 transposed view of a 2 x 3 matrix, and the 1 x 1 block at (2, 2) of a 3 x 3 one:
  // each position names an element of the viewed matrix, so only the view can refuse it.
  const Matrix<int> wide{{1, 2, 3}, {4, 5, 6}};
  const ReadOnlyTransposedView<int> transposed(wide);
  const Case transposedCases[] = {
      {0, 1, "get: OOB row"},    {4, 1, "get: OOB row"},    {4, 0, "get: OOB row"},
      {1, 0, "get: OOB column"}, {1, 3, "get: OOB column"}, {3, INT_MIN, "get: OOB column"},
  };
  for (const Case& c : transposedCases) {
    SCOPED_TRACE(testing::Message() << "transposed (" << c.row << ", " << c.col << ")");
    EXPECT_MATRIX_EXCEPTION(transposed.get(c.row, c.col), c.text);
  }
  const Matrix<int> square{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
  const ReadOnlyBlockView<int> block(square, 2, 2, 1, 1);
  // The block's neighbours in the 3 x 3 matrix are real elements: (2, 1) would map to (3, 2),
  // which holds 8, and (1, 2) to (2, 3), which holds 6. Without its own bounds check the block
  // would quietly return them.
  const Case blockCases[] = {
      {0, 1, "get: OOB row"},    {2, 1, "get: OOB row"},    {2, 0, "get: OOB row"},
      {1, 0, "get: OOB column"}, {1, 2, "get: OOB column"}, {1, -1, "get: OOB column"},
  };
  for (const Case& c : blockCases) {
    SCOPED_TRACE(testing::Message() << "block (" << c.row << ", " << c.col << ")");
    EXPECT_MATRIX_EXCEPTION(block.get(c.row, c.col), c.text);
  }
}

// The placement is checked when the view is constructed, before any element is read. The table of
// placements is shared test support, and its inside flag decides which branch a row takes.
TEST(ReadOnlyViewsTest, BlockMustLieInsideTheViewedMatrix) {
  const Matrix<int> a(3, 4);
  for (const auto& c : matrix_test::blockPlacementsOn3x4) {
    SCOPED_TRACE(testing::Message() << "at (" << c.firstRow << ", " << c.firstCol << "), "
                                    << c.rowCount << " x " << c.colCount);
    if (c.inside) {
      const ReadOnlyBlockView<int> block(a, c.firstRow, c.firstCol, c.rowCount, c.colCount);
      EXPECT_EQ(block.getRows(), c.rowCount);
      EXPECT_EQ(block.getCols(), c.colCount);
    } else {
      EXPECT_MATRIX_EXCEPTION(
          ReadOnlyBlockView<int>(a, c.firstRow, c.firstCol, c.rowCount, c.colCount),
          "ReadOnlyBlockView: block outside the matrix");
    }
  }
}

// Each action gets the view as a Matrix<int>&, so that the virtual operations are the ones
// refused, and another matrix of the view's shape.
using Action = std::function<void(Matrix<int>& view, Matrix<int>& other)>;

// The text names the operation that refused, which matters where one write is built on another: +=
// on a read-only view must fail in operator=, and a plain matrix's swap with the view must fail in
// resize.
struct Refusal {
  const char* name;
  Action action;
  const char* text;
};

// Several operations appear twice, with arguments that fit and with ones that do not. The same
// text in both cases shows that the refusal comes before the arguments are tested. The last row
// differs because += first builds the sum with add, so a shape mismatch is met there, before the
// assignment. The actions assume a 2 x 2 view.
const Refusal refusals[] = {
    {"set", [](Matrix<int>& v, Matrix<int>&) { v.set(1, 1, 9); }, "set: read-only view"},
    {"set outside the view, refused before the position is tested",
     [](Matrix<int>& v, Matrix<int>&) { v.set(0, 9, 9); }, "set: read-only view"},
    {"resize to the view's shape", [](Matrix<int>& v, Matrix<int>&) { v.resize(2, 2); },
     "resize: read-only view"},
    {"resize to a negative shape", [](Matrix<int>& v, Matrix<int>&) { v.resize(-1, 2); },
     "resize: read-only view"},
    {"assignment from the view's shape", [](Matrix<int>& v, Matrix<int>& o) { v = o; },
     "operator=: read-only view"},
    {"assignment from another shape", [](Matrix<int>& v, Matrix<int>&) { v = Matrix<int>(3, 1); },
     "operator=: read-only view"},
    {"assignment from itself",
     [](Matrix<int>& v, Matrix<int>&) { v = static_cast<const Matrix<int>&>(v); },
     "operator=: read-only view"},
    {"swap with a matrix of its shape", [](Matrix<int>& v, Matrix<int>& o) { v.swap(o); },
     "swap: read-only view"},
    {"swap with itself", [](Matrix<int>& v, Matrix<int>&) { v.swap(v); }, "swap: read-only view"},
    {"free swap",
     [](Matrix<int>& v, Matrix<int>& o) {
       using std::swap;
       // The expected text also shows which swap was chosen: std::swap would assign to the view
       // and be refused as operator= instead.
       swap(v, o);
     },
     "swap: read-only view"},
    {"a matrix's swap with the view, which resizes it",
     [](Matrix<int>& v, Matrix<int>& o) { o.swap(v); }, "resize: read-only view"},
    {"rowSwap", [](Matrix<int>& v, Matrix<int>&) { v.rowSwap(1, 2); }, "rowSwap: read-only view"},
    {"rowSwap of rows outside the view", [](Matrix<int>& v, Matrix<int>&) { v.rowSwap(0, 9); },
     "rowSwap: read-only view"},
    {"rowMultiply", [](Matrix<int>& v, Matrix<int>&) { v.rowMultiply(2, 3); },
     "rowMultiply: read-only view"},
    {"rowMultiply of a row outside the view",
     [](Matrix<int>& v, Matrix<int>&) { v.rowMultiply(3, 3); }, "rowMultiply: read-only view"},
    {"rowAdd", [](Matrix<int>& v, Matrix<int>&) { v.rowAdd(1, 2, -1); }, "rowAdd: read-only view"},
    {"rowAdd of rows outside the view", [](Matrix<int>& v, Matrix<int>&) { v.rowAdd(0, 0, 1); },
     "rowAdd: read-only view"},
    {"+= a matrix, refused by the assignment", [](Matrix<int>& v, Matrix<int>& o) { v += o; },
     "operator=: read-only view"},
    {"*= a scalar, refused by the assignment", [](Matrix<int>& v, Matrix<int>&) { v *= 2; },
     "operator=: read-only view"},
    {"-= a matrix, refused by the assignment", [](Matrix<int>& v, Matrix<int>& o) { v -= o; },
     "operator=: read-only view"},
    {"+= a scalar, refused by the assignment", [](Matrix<int>& v, Matrix<int>&) { v += 1; },
     "operator=: read-only view"},
    {"-= a scalar, refused by the assignment", [](Matrix<int>& v, Matrix<int>&) { v -= 1; },
     "operator=: read-only view"},
    {"+= itself", [](Matrix<int>& v, Matrix<int>&) { v += v; }, "operator=: read-only view"},
    {"+= a matrix of another shape, refused by add",
     [](Matrix<int>& v, Matrix<int>&) { v += Matrix<int>(1, 1); }, "add: incompatible matrices"},
};

// Runs every refusal on a fresh view made by makeView(viewed) of a fresh viewed matrix, and
// expects the text and the view, the viewed matrix and the other matrix all unchanged.
template <typename MakeView>
void expectEveryWriteRefused(const Matrix<int>& viewedValues, MakeView makeView) {
  // The shape equals that of the views under test, so a refusal cannot be due to mismatched
  // shapes, and the values occur in none of the viewed matrices, so a stray write would show.
  const Matrix<int> otherValues{{50, 60}, {70, 80}};
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.name);
    // The view refers to this matrix, so it is declared first and outlives the view. A new copy
    // for each row keeps a write that slipped through from affecting later rows.
    const Matrix<int> viewed = viewedValues;
    // makeView has to take its matrix by reference. With a by-value parameter the view would refer
    // to a copy that is gone once the call returns.
    auto view = makeView(viewed);
    Matrix<int> other = otherValues;
    const std::string before = describe(view);
    EXPECT_MATRIX_EXCEPTION(r.action(view, other), r.text);
    EXPECT_EQ(describe(view), before);
    EXPECT_EQ(describe(viewed), describe(viewedValues));
    EXPECT_EQ(describe(other), describe(otherValues));
  }
}

TEST(ReadOnlyViewsTest, RefuseEveryWriteUpFrontAndChangeNothing) {
  {
    SCOPED_TRACE("ReadOnlyTransposedView");
    expectEveryWriteRefused({{1, 2}, {3, 4}}, [](const Matrix<int>& viewed) {
      return ReadOnlyTransposedView<int>(viewed);
    });
  }
  {
    SCOPED_TRACE("ReadOnlyBlockView");
    expectEveryWriteRefused({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}, [](const Matrix<int>& viewed) {
      // The lower right corner of the 3 x 3 matrix, {{5, 6}, {8, 9}}, which gives the 2 x 2 shape
      // that the refusals assume.
      return ReadOnlyBlockView<int>(viewed, 2, 2, 2, 2);
    });
  }
}

// A writable view over a read-only one writes nothing either: a swap is refused up front, on
// either side; every other write meets the read-only view's set at its first write, and a plain
// matrix's swap the writable view's resize.
TEST(ReadOnlyViewsTest, WritableViewOverOneRefusesEveryWriteAndChangesNothing) {
  // The same kinds of write as above, but the texts change: the writable view accepts the
  // assignment and the row operations and passes their element writes down, so the read-only view
  // underneath refuses them in set. The resize is refused by the writable view itself.
  const Refusal writes[] = {
      {"set", [](Matrix<int>& v, Matrix<int>&) { v.set(1, 2, 9); }, "set: read-only view"},
      {"resize", [](Matrix<int>& v, Matrix<int>&) { v.resize(2, 2); },
       "resize: a view cannot be resized"},
      {"assignment", [](Matrix<int>& v, Matrix<int>& o) { v = o; }, "set: read-only view"},
      {"+= a matrix", [](Matrix<int>& v, Matrix<int>& o) { v += o; }, "set: read-only view"},
      {"*= a scalar", [](Matrix<int>& v, Matrix<int>&) { v *= 2; }, "set: read-only view"},
      {"-= a matrix", [](Matrix<int>& v, Matrix<int>& o) { v -= o; }, "set: read-only view"},
      {"+= a scalar", [](Matrix<int>& v, Matrix<int>&) { v += 1; }, "set: read-only view"},
      {"-= a scalar", [](Matrix<int>& v, Matrix<int>&) { v -= 1; }, "set: read-only view"},
      {"+= itself", [](Matrix<int>& v, Matrix<int>&) { v += v; }, "set: read-only view"},
      {"rowSwap", [](Matrix<int>& v, Matrix<int>&) { v.rowSwap(1, 2); }, "set: read-only view"},
      {"rowMultiply", [](Matrix<int>& v, Matrix<int>&) { v.rowMultiply(2, 3); },
       "set: read-only view"},
      {"rowAdd", [](Matrix<int>& v, Matrix<int>&) { v.rowAdd(1, 2, -1); }, "set: read-only view"},
      {"swap with a matrix", [](Matrix<int>& v, Matrix<int>& o) { v.swap(o); },
       "swap: read-only view"},
      {"free swap with a writable view",
       [](Matrix<int>& v, Matrix<int>& o) {
         // The block covers the whole of the other matrix, so both sides of the swap are views of
         // one shape and only the read-only view below v gives a reason to refuse.
         BlockView<int> block(o, 1, 1, 2, 2);
         using std::swap;
         swap(v, static_cast<Matrix<int>&>(block));
       },
       "swap: read-only view"},
      {"a writable view's swap with it",
       [](Matrix<int>& v, Matrix<int>& o) { TransposedView<int>(o).swap(v); },
       "swap: read-only view"},
      {"a matrix's swap with it, which resizes it",
       [](Matrix<int>& v, Matrix<int>& o) { o.swap(v); }, "resize: a view cannot be resized"},
  };
  // The 2 x 2 views: a transposed view over a read-only block, a block over a read-only transpose.
  struct Stacked {
    // Members are constructed in the order of their declaration, so the read-only views must stay
    // declared ahead of the writable ones built on them. With the values below, transposed reads
    // {{5, 8}, {6, 9}} and block reads {{4, 7}, {5, 8}}.
    explicit Stacked(const Matrix<int>& viewed)
        : readOnlyBlock(viewed, 2, 2, 2, 2),
          readOnlyTransposed(viewed),
          transposed(readOnlyBlock),
          block(readOnlyTransposed, 1, 2, 2, 2) {}
    ReadOnlyBlockView<int> readOnlyBlock;
    ReadOnlyTransposedView<int> readOnlyTransposed;
    TransposedView<int> transposed;
    BlockView<int> block;
  };
  const Matrix<int> viewedValues{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
  const Matrix<int> otherValues{{50, 60}, {70, 80}};
  for (const bool overBlock : {true, false}) {
    for (const Refusal& r : writes) {
      SCOPED_TRACE(
          std::string(overBlock ? "over a read-only block: " : "over a read-only transpose: ") +
          r.name);
      const Matrix<int> viewed = viewedValues;
      Stacked stacked(viewed);
      // The cast gives the conditional a common type: TransposedView and BlockView are unrelated
      // apart from their base, and without it the expression would not compile. The result is a
      // reference, so the action works on the view inside stacked, not on a copy.
      Matrix<int>& view = overBlock ? static_cast<Matrix<int>&>(stacked.transposed) : stacked.block;
      Matrix<int> other = otherValues;
      EXPECT_MATRIX_EXCEPTION(r.action(view, other), r.text);
      EXPECT_EQ(describe(viewed), describe(viewedValues));
      EXPECT_EQ(describe(other), describe(otherValues));
    }
  }
}

// The copy assignment of a view's own type, which is not Matrix's, is refused too, and the
// unqualified swap of two views of one type takes the member swap (std::swap, which would copy
// and assign, does not compile for them).
TEST(ReadOnlyViewsTest, RefuseAssignmentAndSwapBetweenViewsOfTheirOwnType) {
  // std::swap takes part in overload resolution only for types that can be move constructed and
  // move assigned, so these assertions keep it out of the unqualified calls below. Assignment from
  // an lvalue still compiles and is refused at run time.
  static_assert(!std::is_move_assignable_v<ReadOnlyTransposedView<int>>);
  static_assert(!std::is_move_assignable_v<ReadOnlyBlockView<int>>);
  const Matrix<int> a{{1, 2}, {3, 4}};
  const Matrix<int> b{{5, 6}, {7, 8}};
  ReadOnlyTransposedView<int> transposed(a);
  const ReadOnlyTransposedView<int> otherTransposed(b);
  EXPECT_MATRIX_EXCEPTION(transposed = otherTransposed, "operator=: read-only view");
  ReadOnlyBlockView<int> block(a, 1, 1, 2, 2);
  const ReadOnlyBlockView<int> otherBlock(b, 1, 1, 2, 2);
  EXPECT_MATRIX_EXCEPTION(block = otherBlock, "operator=: read-only view");
  // The operands of swap have to be non-const, so the const views used as assignment sources above
  // cannot serve here.
  ReadOnlyTransposedView<int> secondTransposed(b);
  using std::swap;
  EXPECT_MATRIX_EXCEPTION(swap(transposed, secondTransposed), "swap: read-only view");
  ReadOnlyBlockView<int> secondBlock(b, 1, 1, 2, 2);
  EXPECT_MATRIX_EXCEPTION(swap(block, secondBlock), "swap: read-only view");
  EXPECT_EQ(describe(a), "2 x 2 {{1, 2}, {3, 4}}");
  EXPECT_EQ(describe(b), "2 x 2 {{5, 6}, {7, 8}}");
  // Had the assignment or the swap made the view refer to b, it would read {{5, 7}, {6, 8}}; the
  // checks on a and b alone would miss that.
  EXPECT_EQ(describe(transposed), "2 x 2 {{1, 3}, {2, 4}}");
}

}  // namespace
