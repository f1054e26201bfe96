// Loops that run to a dimension of INT_MAX must end without their counter overflowing: an optimised
// build may turn such a loop into one that never ends, or widen the counter so that it ends anyway.
// This program is built with signed overflow trapping (-ftrapv) where the compiler has it, so an
// overflowing counter stops it whichever way the compiler goes. The other dimension is 0, so
// nothing is allocated and every inner loop is empty, but each operation still counts INT_MAX rows:
// a second or more per operation optimised and half a minute under the sanitizers, too slow for the
// unit tests. CTest runs this program with a time limit in the builds without sanitizers.
#include <gtest/gtest.h>
#include <matrix/Matrix.h>
#include <matrix/Views.h>

#include <climits>
#include <utility>

#include "support/matrix_test_common.h"
#include "support/matrix_test_doubles.h"

namespace {

using RowsAndCols = std::pair<int, int>;

RowsAndCols rowsAndColsOf(const Matrix<int>& m) { return {m.getRows(), m.getCols()}; }

TEST(LargeShapeTest, LoopsOverADimensionOfIntMaxEnd) {
  const Matrix<int> tall(INT_MAX, 0);
  const Matrix<int> wide(0, INT_MAX);
  const Matrix<int> copy(tall);  // NOLINT(performance-unnecessary-copy-initialization): under test
  EXPECT_EQ(rowsAndColsOf(copy), RowsAndCols(INT_MAX, 0));
  EXPECT_TRUE(tall.isZero());
  EXPECT_TRUE(tall.equals(copy));
  EXPECT_EQ(rowsAndColsOf(wide.transpose()), RowsAndCols(INT_MAX, 0));
  EXPECT_EQ(rowsAndColsOf(tall.add(1)), RowsAndCols(INT_MAX, 0));
  EXPECT_EQ(rowsAndColsOf(tall.multiply(Matrix<int>(0, 0))), RowsAndCols(INT_MAX, 0));
}

// Swap and assignment count the rows of both sides, through their stored counts and after each
// resize.
TEST(LargeShapeTest, SwapAndAssignmentOverADimensionOfIntMaxEnd) {
  Matrix<int> tall(INT_MAX, 0);
  Matrix<int> wide(0, INT_MAX);
  tall.swap(wide);
  EXPECT_EQ(rowsAndColsOf(tall), RowsAndCols(0, INT_MAX));
  EXPECT_EQ(rowsAndColsOf(wide), RowsAndCols(INT_MAX, 0));
  wide.swap(wide);
  EXPECT_EQ(rowsAndColsOf(wide), RowsAndCols(INT_MAX, 0));
  tall = wide;
  EXPECT_EQ(rowsAndColsOf(tall), RowsAndCols(INT_MAX, 0));
}

// Through a view every bound is asked of the view at every test, and a view's assignment copies
// over the counts it read once.
TEST(LargeShapeTest, ViewsOverADimensionOfIntMaxEnd) {
  Matrix<int> wide(0, INT_MAX);
  TransposedView<int> tall(wide);
  EXPECT_TRUE(tall.isZero());
  EXPECT_EQ(rowsAndColsOf(tall.add(1)), RowsAndCols(INT_MAX, 0));
  tall = Matrix<int>(INT_MAX, 0);
  EXPECT_EQ(rowsAndColsOf(wide), RowsAndCols(0, INT_MAX));
}

// A subclass takes the calls, whose loops ask the bound at every test: after row INT_MAX they
// must stop on their own.
TEST(LargeShapeTest, TheCallsOverADimensionOfIntMaxEnd) {
  const matrix_test::ForwardingMatrix<int> tall(INT_MAX, 0);
  EXPECT_TRUE(tall.isZero());
}

}  // namespace
