// Views: what resize, assignment, swap and copying mean for a matrix that owns no elements, and how
// each view maps its positions onto the matrix it views.
#include <gtest/gtest.h>
#include <matrix/Matrix.h>
#include <matrix/Views.h>

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "support/matrix_implementations.h"
#include "support/matrix_test_common.h"

namespace {

using matrix_test::ElementRows;
using matrix_test::elementsOf;
using matrix_test::expectPositionsRefused;
using matrix_test::RefusedPosition;

// The base part, read past the overrides: a view must never hold a shape or elements there.
void expectEmptyBasePart(const Matrix<int>& view) {
  EXPECT_EQ(view.Matrix<int>::getRows(), 0);
  EXPECT_EQ(view.Matrix<int>::getCols(), 0);
}

TEST(ViewsTest, ShapeAndStorageOperations) {
  // Each action works on a (3 x 3, rows 1 2 3 / 4 5 6 / 7 8 9) and b (2 x 2, 10 20 / 30 40), mostly
  // through Matrix<int>& so that the virtual operations are the ones tested.
  struct Case {
    const char* description;
    std::function<void(Matrix<int>& a, Matrix<int>& b)> action;
    const char* error;  // nullptr when the action succeeds
    ElementRows a;
    ElementRows b;
  };
  const ElementRows a0 = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
  const ElementRows b0 = {{10, 20}, {30, 40}};
  const Case cases[] = {
      {"resize of a transposed view",
       [](Matrix<int>& a, Matrix<int>&) {
         TransposedView<int> view(a);
         static_cast<Matrix<int>&>(view).resize(2, 2);
       },
       "resize: a view cannot be resized", a0, b0},
      {"resize of a block view, even to its own shape",
       [](Matrix<int>& a, Matrix<int>&) {
         BlockView<int> view(a, 1, 1, 2, 2);
         static_cast<Matrix<int>&>(view).resize(2, 2);
       },
       "resize: a view cannot be resized", a0, b0},
      {"assignment to a block writes the viewed matrix",
       [](Matrix<int>& a, Matrix<int>& b) {
         BlockView<int> view(a, 2, 2, 2, 2);
         static_cast<Matrix<int>&>(view) = b;
       },
       nullptr,
       {{1, 2, 3}, {4, 10, 20}, {7, 30, 40}},
       b0},
      {"assignment to a transposed view of a block",
       [](Matrix<int>& a, Matrix<int>& b) {
         BlockView<int> block(a, 1, 1, 2, 2);
         TransposedView<int> view(block);
         static_cast<Matrix<int>&>(view) = b;
       },
       nullptr,
       {{10, 30, 3}, {20, 40, 6}, {7, 8, 9}},
       b0},
      {"assignment from another row count",
       [](Matrix<int>& a, Matrix<int>& b) {
         BlockView<int> view(a, 1, 1, 3, 2);
         static_cast<Matrix<int>&>(view) = b;
       },
       "operator=: incompatible matrices", a0, b0},
      {"assignment from another column count",
       [](Matrix<int>& a, Matrix<int>& b) {
         BlockView<int> view(a, 1, 1, 2, 3);
         static_cast<Matrix<int>&>(view) = b;
       },
       "operator=: incompatible matrices", a0, b0},
      {"assignment of a transposed view from the matrix it views (in place it ends symmetric)",
       [](Matrix<int>& a, Matrix<int>&) {
         TransposedView<int> view(a);
         static_cast<Matrix<int>&>(view) = a;
       },
       nullptr,
       {{1, 4, 7}, {2, 5, 8}, {3, 6, 9}},
       b0},
      {"assignment of a block from the overlapping block above it (in place row 1 spreads)",
       [](Matrix<int>& a, Matrix<int>&) {
         BlockView<int> lower(a, 2, 1, 2, 3);
         const BlockView<int> upper(a, 1, 1, 2, 3);
         static_cast<Matrix<int>&>(lower) = upper;
       },
       nullptr,
       {{1, 2, 3}, {1, 2, 3}, {4, 5, 6}},
       b0},
      {"assignment between views of one type copies values and keeps the binding",
       [](Matrix<int>& a, Matrix<int>&) {
         BlockView<int> top(a, 1, 1, 1, 3);
         const BlockView<int> bottom(a, 3, 1, 1, 3);
         top = bottom;
         top.set(1, 1, 0);
       },
       nullptr,
       {{0, 8, 9}, {4, 5, 6}, {7, 8, 9}},
       b0},
      {"assignment between block views of another shape is refused as from any matrix",
       [](Matrix<int>& a, Matrix<int>&) {
         BlockView<int> top(a, 1, 1, 1, 3);
         const BlockView<int> corner(a, 2, 2, 2, 2);
         top = corner;
       },
       "operator=: incompatible matrices", a0, b0},
      {"assignment between transposed views of another shape",
       [](Matrix<int>& a, Matrix<int>& b) {
         TransposedView<int> viewOfA(a);
         const TransposedView<int> viewOfB(b);
         viewOfA = viewOfB;
       },
       "operator=: incompatible matrices", a0, b0},
      {"a plain matrix assigned from a view takes the view's shape and values",
       [](Matrix<int>& a, Matrix<int>& b) {
         const BlockView<int> view(a, 2, 1, 1, 3);
         b = view;
       },
       nullptr,
       a0,
       {{4, 5, 6}}},
      {"swap of a block with a matrix of its shape",
       [](Matrix<int>& a, Matrix<int>& b) {
         BlockView<int> view(a, 1, 2, 2, 2);
         static_cast<Matrix<int>&>(view).swap(b);
       },
       nullptr,
       {{1, 10, 20}, {4, 30, 40}, {7, 8, 9}},
       {{2, 3}, {5, 6}}},
      {"swap with another shape",
       [](Matrix<int>& a, Matrix<int>& b) {
         BlockView<int> view(a, 1, 1, 2, 3);
         static_cast<Matrix<int>&>(view).swap(b);
       },
       "swap: incompatible matrices", a0, b0},
      {"swap of a transposed view with another shape",
       [](Matrix<int>& a, Matrix<int>& b) {
         BlockView<int> block(a, 1, 1, 3, 2);
         TransposedView<int> view(block);
         static_cast<Matrix<int>&>(view).swap(b);
       },
       "swap: incompatible matrices", a0, b0},
      {"swap of two rows of one matrix through blocks",
       [](Matrix<int>& a, Matrix<int>&) {
         BlockView<int> top(a, 1, 1, 1, 3);
         BlockView<int> bottom(a, 3, 1, 1, 3);
         static_cast<Matrix<int>&>(top).swap(bottom);
       },
       nullptr,
       {{7, 8, 9}, {4, 5, 6}, {1, 2, 3}},
       b0},
      {"swap of overlapping blocks: the shared row ends with the caller's former values",
       [](Matrix<int>& a, Matrix<int>&) {
         BlockView<int> upper(a, 1, 1, 2, 3);
         BlockView<int> lower(a, 2, 1, 2, 3);
         static_cast<Matrix<int>&>(upper).swap(lower);
       },
       nullptr,
       {{4, 5, 6}, {1, 2, 3}, {4, 5, 6}},
       b0},
      {"the same the other way: the caller's first write overwrites what it reads next",
       [](Matrix<int>& a, Matrix<int>&) {
         BlockView<int> upper(a, 1, 1, 2, 3);
         BlockView<int> lower(a, 2, 1, 2, 3);
         static_cast<Matrix<int>&>(lower).swap(upper);
       },
       nullptr,
       {{4, 5, 6}, {7, 8, 9}, {4, 5, 6}},
       b0},
      {"a plain matrix swapping with a view is refused by the view's resize",
       [](Matrix<int>& a, Matrix<int>& b) {
         BlockView<int> view(a, 1, 1, 2, 2);
         b.swap(view);
       },
       "resize: a view cannot be resized", a0, b0},
      {"a copy of a transposed view is a second view of the same matrix",
       [](Matrix<int>& a, Matrix<int>&) {
         TransposedView<int> view(a);
         const TransposedView<int> copy(view);
         expectEmptyBasePart(copy);
         view.set(1, 2, 0);
         EXPECT_EQ(copy.get(1, 2), 0);
       },
       nullptr,
       {{1, 2, 3}, {0, 5, 6}, {7, 8, 9}},
       b0},
      {"a copy of a block view is a second view of the same block",
       [](Matrix<int>& a, Matrix<int>&) {
         BlockView<int> view(a, 2, 2, 2, 2);
         BlockView<int> copy = view;
         expectEmptyBasePart(copy);
         copy.set(2, 2, 0);
         EXPECT_EQ(view.get(2, 2), 0);
       },
       nullptr,
       {{1, 2, 3}, {4, 5, 6}, {7, 8, 0}},
       b0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    Matrix<int> a{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    Matrix<int> b{{10, 20}, {30, 40}};
    if (c.error == nullptr) {
      c.action(a, b);
    } else {
      EXPECT_MATRIX_EXCEPTION(c.action(a, b), c.error);
    }
    EXPECT_EQ(elementsOf(a), c.a);
    EXPECT_EQ(elementsOf(b), c.b);
  }
}

// A view written as MatrixView's comment says: a row of another matrix. Its assignments, a
// move from a temporary view too, copy values, which may throw.
class RowView : public MatrixView<int> {  // NOLINT(bugprone-exception-escape)
 public:
  RowView(Matrix<int>& viewed, int row) : viewedMatrix(&viewed), viewedRow(row) {}
  using MatrixView<int>::operator=;
  int get(int row, int col) const override {
    matrix::detail::requirePosition(row, col, 1, getCols(), matrix::detail::getTexts);
    return viewedMatrix->get(viewedRow, col);
  }
  void set(int row, int col, int value) override {
    matrix::detail::requirePosition(row, col, 1, getCols(), matrix::detail::setTexts);
    viewedMatrix->set(viewedRow, col, value);
  }
  int getRows() const override { return 1; }
  int getCols() const override { return viewedMatrix->getCols(); }

 private:
  Matrix<int>* viewedMatrix;
  int viewedRow;
};

// A user's subclass of a library view that adds nothing.
class NamedBlock : public BlockView<int> {
 public:
  using BlockView<int>::BlockView;
  using BlockView<int>::operator=;
};

// std::swap would make a second view of one side's matrix, assign the other side to the first
// and the second view to the other, so both matrices would end with one side's values. No view
// can be made from a temporary, so std::swap does not compile for any view, a user's included,
// and the unqualified swap takes the member swap, which exchanges the values.
TEST(ViewsTest, SwapOfTwoViewsExchangesValuesAndStdSwapIsRefused) {
  static_assert(!std::is_move_constructible_v<TransposedView<int>>);
  static_assert(!std::is_move_constructible_v<BlockView<int>>);
  static_assert(!std::is_move_constructible_v<RowView>);
  static_assert(!std::is_move_constructible_v<NamedBlock>);
  Matrix<int> p{{1, 2}, {3, 4}};
  Matrix<int> q{{5, 6}, {7, 8}};
  TransposedView<int> viewOfP(p);
  TransposedView<int> viewOfQ(q);
  using std::swap;
  swap(viewOfP, viewOfQ);
  EXPECT_EQ(elementsOf(p), (ElementRows{{5, 6}, {7, 8}}));
  EXPECT_EQ(elementsOf(q), (ElementRows{{1, 2}, {3, 4}}));

  BlockView<int> top(p, 1, 1, 1, 2);
  BlockView<int> bottom(p, 2, 1, 1, 2);
  swap(top, bottom);
  EXPECT_EQ(elementsOf(p), (ElementRows{{7, 8}, {5, 6}}));

  RowView first(q, 1);
  RowView second(q, 2);
  swap(first, second);
  EXPECT_EQ(elementsOf(q), (ElementRows{{3, 4}, {1, 2}}));

  NamedBlock left(q, 1, 1, 2, 1);
  NamedBlock right(q, 1, 2, 2, 1);
  swap(left, right);
  EXPECT_EQ(elementsOf(q), (ElementRows{{4, 3}, {2, 1}}));
}

// A user's class whose set refuses one position, as a partly read-only matrix of theirs might; its
// get and everything else are Matrix's.
class RefusingSetMatrix : public Matrix<int> {
 public:
  RefusingSetMatrix(const Matrix<int>& values, int row, int col)
      : Matrix<int>(values), refusedRow(row), refusedCol(col) {}
  using Matrix<int>::operator=;
  void set(int row, int col, int value) override {
    if (row == refusedRow && col == refusedCol) throw MatrixException("set: refused");
    Matrix<int>::set(row, col, value);
  }

 private:
  int refusedRow;
  int refusedCol;
};

// A user's read-only view: not one of the library's own, so, as every read-only view in a build
// without RTTI, only its set can tell that it refuses.
class UsersReadOnlyBlock : public ReadOnlyBlockView<int> {
 public:
  using ReadOnlyBlockView<int>::ReadOnlyBlockView;
  using ReadOnlyBlockView<int>::operator=;
};

// When a view's swap meets a set that refuses after some writes, what it wrote goes back before
// the exception goes on: neither side loses a value, where they share elements too.
TEST(ViewsTest, SwapThatMeetsARefusingSetWritesBothSidesBack) {
  // a is 2 x 3 and w its 3 x 2 transposed view; r is 3 x 2 and refuses set at (row, col).
  using Swap = std::function<void(Matrix<int> & a, Matrix<int> & w, RefusingSetMatrix & r)>;
  struct Case {
    const char* name;
    int row;
    int col;
    Swap swap;
    const char* text;
  };
  const Case cases[] = {
      {"w with r, r's first write refused", 1, 1,
       [](Matrix<int>&, Matrix<int>& w, RefusingSetMatrix& r) { w.swap(r); }, "set: refused"},
      {"w with r, r's fourth write refused", 2, 2,
       [](Matrix<int>&, Matrix<int>& w, RefusingSetMatrix& r) { w.swap(r); }, "set: refused"},
      {"a block of r with w, this side's fifth write refused", 3, 1,
       [](Matrix<int>&, Matrix<int>& w, RefusingSetMatrix& r) {
         BlockView<int>(r, 1, 1, 3, 2).swap(w);
       },
       "set: refused"},
      {"overlapping blocks of r, the other side's last write refused", 3, 2,
       [](Matrix<int>&, Matrix<int>&, RefusingSetMatrix& r) {
         BlockView<int> top(r, 1, 1, 2, 2);
         BlockView<int> bottom(r, 2, 1, 2, 2);
         top.swap(bottom);
       },
       "set: refused"},
      {"w with a user's read-only view of r", 0, 0,
       [](Matrix<int>&, Matrix<int>& w, RefusingSetMatrix& r) {
         UsersReadOnlyBlock view(r, 1, 1, 3, 2);
         w.swap(view);
       },
       "set: read-only view"},
      {"a view over a user's read-only view of r, with a", 0, 0,
       [](Matrix<int>& a, Matrix<int>&, RefusingSetMatrix& r) {
         UsersReadOnlyBlock view(r, 1, 1, 3, 2);
         TransposedView<int> over(view);
         BlockView<int>(a, 1, 1, 2, 3).swap(over);
       },
       "set: read-only view"},
  };
  const Matrix<int> aValues{{1, 2, 3}, {4, 5, 6}};
  const Matrix<int> rValues{{10, 20}, {30, 40}, {50, 60}};
  // a exact, whose views are reached as strided arrays, and a forwarding one, reached by the calls.
  for (const bool forwarding : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (forwarding ? ", a forwarding" : ", a exact"));
      const matrix_test::Factory make =
          forwarding ? &matrix_test::makeAs<matrix_test::ForwardingMatrix<int>>
                     : &matrix_test::makeAs<Matrix<int>>;
      const std::unique_ptr<Matrix<int>> a = make(aValues);
      TransposedView<int> w(*a);
      RefusingSetMatrix r(rValues, c.row, c.col);
      EXPECT_MATRIX_EXCEPTION(c.swap(*a, w, r), c.text);
      EXPECT_EQ(elementsOf(*a), elementsOf(aValues));
      EXPECT_EQ(elementsOf(r), elementsOf(rValues));
    }
  }
}

// Assignment from a view, a temporary one included, copies its values and rebinds nothing; a
// copy of a view is a second view of the same matrix.
TEST(ViewsTest, AssignmentFromAViewCopiesItsValues) {
  // Nor from a const view, whose copy could write what the const one cannot.
  static_assert(!std::is_copy_constructible_v<BlockView<int>>);
  static_assert(std::is_constructible_v<BlockView<int>, BlockView<int>&>);
  Matrix<int> m{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
  BlockView<int>(m, 1, 1, 2, 2) = BlockView<int>(m, 2, 2, 2, 2);
  EXPECT_EQ(elementsOf(m), (ElementRows{{5, 6, 3}, {8, 9, 6}, {7, 8, 9}}));
  TransposedView<int> transposed(m);
  TransposedView<int> sameMatrix(transposed);
  sameMatrix.set(1, 3, 0);
  EXPECT_EQ(transposed.get(1, 3), 0);
  RowView(m, 3) = RowView(m, 1);
  EXPECT_EQ(elementsOf(m), (ElementRows{{5, 6, 3}, {8, 9, 6}, {5, 6, 3}}));
}

TEST(TransposedViewTest, MapsPositionsAndFollowsTheShape) {
  Matrix<int> a{{1, 2, 3}, {4, 5, 6}};
  TransposedView<int> view(a);
  expectEmptyBasePart(view);
  EXPECT_EQ(elementsOf(view), (ElementRows{{1, 4}, {2, 5}, {3, 6}}));
  view.set(3, 1, 30);
  EXPECT_EQ(elementsOf(a), (ElementRows{{1, 2, 30}, {4, 5, 6}}));
  a.resize(1, 4);
  EXPECT_EQ(elementsOf(view), (ElementRows{{0}, {0}, {0}, {0}}));
  // Transposed twice is the matrix itself, through the same positions.
  TransposedView<int> back(static_cast<Matrix<int>&>(view));
  back.set(1, 4, 7);
  EXPECT_EQ(elementsOf(a), (ElementRows{{0, 0, 0, 7}}));
}

TEST(TransposedViewTest, RefusesPositionsOutsideTheViewWithItsOwnTexts) {
  // The view of a 2 x 3 matrix is 3 x 2. Passed on unchecked, each position would be refused by the
  // viewed matrix with the other text: (1, 3) there is row 3, (4, 1) column 4.
  const RefusedPosition positions[] = {
      {0, 1, "OOB row"},    {4, 1, "OOB row"},    {INT_MIN, 1, "OOB row"},
      {0, 0, "OOB row"},  // the row is tested first
      {1, 0, "OOB column"}, {1, 3, "OOB column"}, {3, INT_MAX, "OOB column"},
  };
  expectPositionsRefused(positions, {{1, 2, 3}, {4, 5, 6}}, [](const auto& check) {
    Matrix<int> a{{1, 2, 3}, {4, 5, 6}};
    TransposedView<int> view(a);
    check(view, a);
  });
}

TEST(BlockViewTest, MapsPositionsOntoTheBlock) {
  Matrix<int> a{{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}};
  BlockView<int> block(a, 2, 2, 2, 3);
  expectEmptyBasePart(block);
  EXPECT_EQ(elementsOf(block), (ElementRows{{6, 7, 8}, {10, 11, 12}}));
  block.set(2, 1, 0);
  EXPECT_EQ(elementsOf(a), (ElementRows{{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 0, 11, 12}}));
  // A block of a block adds both offsets; a block of a transposed view is a block of columns.
  BlockView<int> inner(block, 2, 3, 1, 1);
  EXPECT_EQ(elementsOf(inner), (ElementRows{{12}}));
  TransposedView<int> columns(a);
  const BlockView<int> lastTwoColumns(columns, 3, 1, 2, 3);
  EXPECT_EQ(elementsOf(lastTwoColumns), (ElementRows{{3, 7, 11}, {4, 8, 12}}));
}

TEST(BlockViewTest, RefusesPositionsOutsideTheBlockBeforeTheViewedMatrix) {
  // The 1 x 1 block at (2, 2) of a 3 x 3 matrix: every refused position here names an element of
  // the viewed matrix, so only the block's own test can refuse it.
  const RefusedPosition positions[] = {
      {0, 1, "OOB row"},    {2, 1, "OOB row"},    {-1, 2, "OOB row"},
      {2, 0, "OOB row"},  // the row is tested first
      {1, 0, "OOB column"}, {1, 2, "OOB column"}, {1, -1, "OOB column"},
  };
  expectPositionsRefused(positions, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}, [](const auto& check) {
    Matrix<int> a{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    BlockView<int> block(a, 2, 2, 1, 1);
    check(block, a);
  });
}

TEST(BlockViewTest, BlockMustLieInsideTheViewedMatrix) {
  for (const auto& c : matrix_test::blockPlacementsOn3x4) {
    SCOPED_TRACE(testing::Message() << "at (" << c.firstRow << ", " << c.firstCol << "), "
                                    << c.rowCount << " x " << c.colCount);
    Matrix<int> a(3, 4);
    if (c.inside) {
      const BlockView<int> block(a, c.firstRow, c.firstCol, c.rowCount, c.colCount);
      EXPECT_EQ(block.getRows(), c.rowCount);
      EXPECT_EQ(block.getCols(), c.colCount);
    } else {
      EXPECT_MATRIX_EXCEPTION(BlockView<int>(a, c.firstRow, c.firstCol, c.rowCount, c.colCount),
                              "BlockView: block outside the matrix");
    }
  }
}

}  // namespace
