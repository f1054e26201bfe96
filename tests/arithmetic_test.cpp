// Whole-matrix arithmetic: sums, differences, products, the scalar sum and the transpose.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <matrix/Matrix.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "matrix_test_helpers.h"

namespace {

using matrix_test::elementsOf;
using matrix_test::makeMatrix;
using Grid = std::vector<std::vector<int>>;
using Operation = std::function<Matrix<int>(const Matrix<int>&, const Matrix<int>&)>;

Matrix<int> add(const Matrix<int>& a, const Matrix<int>& b) { return a.add(b); }
Matrix<int> subtract(const Matrix<int>& a, const Matrix<int>& b) { return a.subtract(b); }
Matrix<int> multiply(const Matrix<int>& a, const Matrix<int>& b) { return a.multiply(b); }
Matrix<int> transpose(const Matrix<int>& a, const Matrix<int>&) { return a.transpose(); }
Operation addScalar(int scalar) {
  return [scalar](const Matrix<int>& a, const Matrix<int>&) { return a.add(scalar); };
}

// One operation on two operands (the second ignored by the scalar sum and the transpose).
struct Case {
  const char* name;
  Operation operation;
  Matrix<int> left;
  Matrix<int> right;
  Grid expected;
};

// Checks the result and that neither operand changed.
void expectResults(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Grid leftBefore = elementsOf(c.left);
    const Grid rightBefore = elementsOf(c.right);
    const Matrix<int> result = c.operation(c.left, c.right);
    EXPECT_EQ(elementsOf(result), c.expected);
    EXPECT_EQ(elementsOf(c.left), leftBefore);
    EXPECT_EQ(elementsOf(c.right), rightBefore);
  }
}

// The second operand of the operations that take one.
const Matrix<int> unused(0, 0);

TEST(ArithmeticTest, ComputesEachOperation) {
  expectResults({
      {"add",
       add,
       makeMatrix({{1, 2, 3}, {4, 5, 6}}),
       makeMatrix({{10, 20, 30}, {40, 50, 60}}),
       {{11, 22, 33}, {44, 55, 66}}},
      {"subtract is left minus right",
       subtract,
       makeMatrix({{5, 7}}),
       makeMatrix({{2, 3}}),
       {{3, 4}}},
      {"subtract into negatives",
       subtract,
       makeMatrix({{1}, {2}}),
       makeMatrix({{3}, {-5}}),
       {{-2}, {7}}},
      {"multiply 2 x 3 by 3 x 4",
       multiply,
       makeMatrix({{1, 2, 3}, {4, 5, 6}}),
       makeMatrix({{1, 0, 2, -1}, {0, 1, 3, 2}, {4, -2, 0, 1}}),
       {{13, -4, 8, 6}, {28, -7, 23, 12}}},
      {"multiply row by column",
       multiply,
       makeMatrix({{1, 2, 3}}),
       makeMatrix({{4}, {5}, {6}}),
       {{32}}},
      {"multiply column by row",
       multiply,
       makeMatrix({{1}, {2}}),
       makeMatrix({{3, 4, 5}}),
       {{3, 4, 5}, {6, 8, 10}}},
      {"multiply is not commutative",
       multiply,
       makeMatrix({{0, 1}, {0, 0}}),
       makeMatrix({{0, 0}, {1, 0}}),
       {{1, 0}, {0, 0}}},
      {"add scalar reaches the last row and column",
       addScalar(10),
       makeMatrix({{1, 2}, {3, 4}}),
       unused,
       {{11, 12}, {13, 14}}},
      {"add negative scalar", addScalar(-5), makeMatrix({{1, 2, 3}}), unused, {{-4, -3, -2}}},
      {"transpose square", transpose, makeMatrix({{1, 2}, {3, 4}}), unused, {{1, 3}, {2, 4}}},
      {"transpose wide",
       transpose,
       makeMatrix({{1, 2, 3}, {4, 5, 6}}),
       unused,
       {{1, 4}, {2, 5}, {3, 6}}},
      {"transpose tall", transpose, makeMatrix({{1}, {2}, {3}}), unused, {{1, 2, 3}}},
      {"transpose 1 x 1", transpose, makeMatrix({{9}}), unused, {{9}}},
  });
}

TEST(ArithmeticTest, OperandMayBeTheSameMatrix) {
  const Matrix<int> square = makeMatrix({{1, 2}, {3, 4}});
  const Matrix<int> wide = makeMatrix({{1, -2, 3}, {4, 5, -6}});
  expectResults({
      {"add", add, square, square, {{2, 4}, {6, 8}}},
      {"subtract", subtract, wide, wide, {{0, 0, 0}, {0, 0, 0}}},
      {"multiply", multiply, square, square, {{7, 10}, {15, 22}}},
  });
  // Through one object, not two equal copies: the result must not be written into it.
  EXPECT_EQ(elementsOf(square.multiply(square)), (Grid{{7, 10}, {15, 22}}));
  EXPECT_EQ(elementsOf(wide.subtract(wide)), (Grid{{0, 0, 0}, {0, 0, 0}}));
  EXPECT_EQ(elementsOf(square), (Grid{{1, 2}, {3, 4}}));
  EXPECT_EQ(elementsOf(wide), (Grid{{1, -2, 3}, {4, 5, -6}}));
}

TEST(ArithmeticTest, ShapeMismatchThrowsItsText) {
  struct Mismatch {
    const char* name;
    Operation operation;
    const char* text;
    int leftRows, leftCols, rightRows, rightCols;
  };
  const Mismatch cases[] = {
      {"add, rows differ", add, "add: incompatible matrices", 2, 3, 3, 3},
      {"add, columns differ", add, "add: incompatible matrices", 2, 3, 2, 4},
      {"add, no rows, columns differ", add, "add: incompatible matrices", 0, 2, 0, 3},
      {"subtract, rows differ", subtract, "subtract: incompatible matrices", 2, 3, 3, 3},
      {"subtract, columns differ", subtract, "subtract: incompatible matrices", 2, 3, 2, 4},
      {"multiply, equal non-square shapes", multiply, "multiply: incompatible matrices", 2, 3, 2,
       3},
      {"multiply, inner 3 against 4", multiply, "multiply: incompatible matrices", 2, 3, 4, 3},
      {"multiply, inner 0 against 1", multiply, "multiply: incompatible matrices", 2, 0, 1, 2},
  };
  for (const Mismatch& c : cases) {
    SCOPED_TRACE(c.name);
    Matrix<int> left(c.leftRows, c.leftCols);
    Matrix<int> right(c.rightRows, c.rightCols);
    if (c.leftRows > 0 && c.leftCols > 0) left.set(1, 1, 5);
    if (c.rightRows > 0 && c.rightCols > 0) right.set(1, 1, 7);
    const Grid leftBefore = elementsOf(left);
    const Grid rightBefore = elementsOf(right);
    EXPECT_MATRIX_EXCEPTION(c.operation(left, right), c.text);
    EXPECT_EQ(elementsOf(left), leftBefore);
    EXPECT_EQ(elementsOf(right), rightBefore);
    EXPECT_EQ(left.getCols(), c.leftCols);
    EXPECT_EQ(right.getCols(), c.rightCols);
  }
}

TEST(ArithmeticTest, EmptyShapesGiveEmptyOrZeroResults) {
  struct EmptyCase {
    const char* name;
    std::function<Matrix<int>()> operation;
    int rows;
    int cols;
  };
  const EmptyCase cases[] = {
      // An empty inner dimension makes every element an empty sum.
      {"3 x 0 times 0 x 4", [] { return Matrix<int>(3, 0).multiply(Matrix<int>(0, 4)); }, 3, 4},
      {"1 x 0 times 0 x 1", [] { return Matrix<int>(1, 0).multiply(Matrix<int>(0, 1)); }, 1, 1},
      {"0 x 3 times 3 x 2", [] { return Matrix<int>(0, 3).multiply(Matrix<int>(3, 2)); }, 0, 2},
      {"2 x 3 times 3 x 0", [] { return Matrix<int>(2, 3).multiply(Matrix<int>(3, 0)); }, 2, 0},
      {"0 x 3 plus 0 x 3", [] { return Matrix<int>(0, 3).add(Matrix<int>(0, 3)); }, 0, 3},
      {"0 x 3 minus 0 x 3", [] { return Matrix<int>(0, 3).subtract(Matrix<int>(0, 3)); }, 0, 3},
      {"0 x 3 plus scalar", [] { return Matrix<int>(0, 3).add(1); }, 0, 3},
      {"2 x 0 plus scalar", [] { return Matrix<int>(2, 0).add(1); }, 2, 0},
      {"transpose 0 x 3", [] { return Matrix<int>(0, 3).transpose(); }, 3, 0},
      {"transpose 3 x 0", [] { return Matrix<int>(3, 0).transpose(); }, 0, 3},
  };
  for (const EmptyCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Matrix<int> result = c.operation();
    EXPECT_EQ(result.getRows(), c.rows);
    EXPECT_EQ(result.getCols(), c.cols);
    EXPECT_EQ(elementsOf(result), Grid(static_cast<std::size_t>(c.rows),
                                       std::vector<int>(static_cast<std::size_t>(c.cols), 0)));
  }
}

TEST(TransposeTest, TwiceRestoresTheMatrix) {
  const Matrix<int> matrices[] = {
      makeMatrix({{1, 2, 3}, {4, 5, 6}}),
      makeMatrix({{1, 2}, {3, 4}, {5, 6}}),
      makeMatrix({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}),
      makeMatrix({{1, 2, 3, 4}}),
      makeMatrix({{7}}),
  };
  for (const Matrix<int>& m : matrices) {
    SCOPED_TRACE(testing::Message() << m.getRows() << " x " << m.getCols());
    const Matrix<int> once = m.transpose();
    ASSERT_EQ(once.getRows(), m.getCols());
    ASSERT_EQ(once.getCols(), m.getRows());
    for (int i = 1; i <= once.getRows(); ++i) {
      for (int j = 1; j <= once.getCols(); ++j) EXPECT_EQ(once.get(i, j), m.get(j, i));
    }
    EXPECT_EQ(elementsOf(once.transpose()), elementsOf(m));
  }
}

// These overflow on purpose; the library must wrap them without undefined behaviour, which the
// sanitizer build would report.
TEST(ArithmeticTest, OverflowWrapsInThirtyTwoBits) {
  expectResults({
      {"largest plus scalar 1", addScalar(1), makeMatrix({{INT_MAX}}), unused, {{INT_MIN}}},
      {"smallest plus scalar -1", addScalar(-1), makeMatrix({{INT_MIN}}), unused, {{INT_MAX}}},
      {"add both ways",
       add,
       makeMatrix({{INT_MAX, INT_MIN}}),
       makeMatrix({{1, -1}}),
       {{INT_MIN, INT_MAX}}},
      {"add largest to itself", add, makeMatrix({{INT_MAX}}), makeMatrix({{INT_MAX}}), {{-2}}},
      {"subtract both ways",
       subtract,
       makeMatrix({{INT_MIN, INT_MAX}}),
       makeMatrix({{1, -1}}),
       {{INT_MAX, INT_MIN}}},
      {"negate the smallest", subtract, makeMatrix({{0}}), makeMatrix({{INT_MIN}}), {{INT_MIN}}},
      {"a 2^16 by 2^16 term adds 0",
       multiply,
       makeMatrix({{65536, 3}}),
       makeMatrix({{65536}, {4}}),
       {{12}}},
      {"product past the largest",
       multiply,
       makeMatrix({{46341}}),
       makeMatrix({{46341}}),
       {{-2147479015}}},
      {"largest times 2", multiply, makeMatrix({{INT_MAX}}), makeMatrix({{2}}), {{-2}}},
      {"smallest times -1", multiply, makeMatrix({{INT_MIN}}), makeMatrix({{-1}}), {{INT_MIN}}},
      {"running sum past the largest",
       multiply,
       makeMatrix({{INT_MAX, 1}}),
       makeMatrix({{1}, {1}}),
       {{INT_MIN}}},
  });
}

}  // namespace
