// Whole-matrix arithmetic: sums, differences, products, the scalar forms (m + s, m * s, s * m,
// m - s), negation and the transpose, on every implementation of the interface.
#include <gtest/gtest.h>
#include <matrix/Matrix.h>

#include <climits>
#include <cmath>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>

#include "support/matrix_implementations.h"
#include "support/matrix_test_common.h"

namespace {

using matrix_test::describe;
using matrix_test::ElementRows;
using matrix_test::ElementRowsOf;
using matrix_test::elementsOf;
using matrix_test::zeros;
using Binary = Matrix<int> (*)(const Matrix<int>&, const Matrix<int>&);
using Unary = std::function<Matrix<int>(const Matrix<int>&)>;

// Matrix::add is overloaded for a matrix and for an int. These wrappers settle the overload by
// their parameter types and give each operation a plain function address that a Binary table entry
// can hold.
Matrix<int> add(const Matrix<int>& a, const Matrix<int>& b) { return a.add(b); }
Matrix<int> subtract(const Matrix<int>& a, const Matrix<int>& b) { return a.subtract(b); }
Matrix<int> multiply(const Matrix<int>& a, const Matrix<int>& b) { return a.multiply(b); }
Matrix<int> transpose(const Matrix<int>& a) { return a.transpose(); }
// The returned closure captures the scalar, so it cannot convert to a plain function pointer. That
// is why Unary is a std::function while Binary is not.
Unary addScalar(int scalar) {
  return [scalar](const Matrix<int>& a) { return a.add(scalar); };
}

// One row of a binary table. The operands are plain values that forEachPairing takes as its
// source, and the lambda given to it receives the matrices the operation really runs on.
struct BinaryCase {
  const char* name;
  Binary operation;
  Matrix<int> left;
  Matrix<int> right;
  ElementRows expected;
};

struct UnaryCase {
  const char* name;
  Unary operation;
  Matrix<int> operand;
  ElementRows expected;
};

class ArithmeticTest : public matrix_test::ImplementationTest {
 protected:
  // Checks each result and that no operand changed.
  static void expectBinaryResults(std::initializer_list<BinaryCase> cases) {
    for (const BinaryCase& c : cases) {
      // All cases share the same EXPECT lines, so without the trace a failure would not say which
      // row of the table it came from.
      SCOPED_TRACE(c.name);
      forEachPairing(c.left, c.right, [&](const Matrix<int>& left, const Matrix<int>& right) {
        // The operation must run before the two operand checks below, since they look for changes
        // it may have left behind.
        EXPECT_EQ(elementsOf(c.operation(left, right)), c.expected);
        EXPECT_EQ(elementsOf(left), elementsOf(c.left));
        EXPECT_EQ(elementsOf(right), elementsOf(c.right));
      });
    }
  }

  static void expectUnaryResults(std::initializer_list<UnaryCase> cases) {
    for (const UnaryCase& c : cases) {
      SCOPED_TRACE(c.name);
      // A fresh object for each case, so a change made by one operation cannot reach the next
      // case. c.operand stays as the reference for the check after the call.
      const auto operand = make(c.operand);
      EXPECT_EQ(elementsOf(c.operation(*operand)), c.expected);
      EXPECT_EQ(elementsOf(*operand), elementsOf(c.operand));
    }
  }
};

using TransposeTest = matrix_test::ImplementationTest;
using ScalarArithmeticTest = matrix_test::ImplementationTest;
// GoogleTest registers parameterized tests under the suite name as written, so the two aliases
// need their own instantiation although they name the same fixture class. A TEST_P suite with none
// would not run its tests.
MATRIX_INSTANTIATE_FOR_IMPLEMENTATIONS(ArithmeticTest);
MATRIX_INSTANTIATE_FOR_IMPLEMENTATIONS(TransposeTest);
MATRIX_INSTANTIATE_FOR_IMPLEMENTATIONS(ScalarArithmeticTest);

TEST_P(ArithmeticTest, ComputesEachOperation) {
  // In the 2 x 3 by 3 x 4 product the first element is 1*1 + 2*0 + 3*4 = 13 and the one below it
  // is 4*1 + 5*0 + 6*4 = 28. The last case catches swapped operands: the other order would give
  // {{0, 0}, {0, 1}}.
  expectBinaryResults({
      {"add",
       add,
       {{1, 2, 3}, {4, 5, 6}},
       {{10, 20, 30}, {40, 50, 60}},
       {{11, 22, 33}, {44, 55, 66}}},
      {"subtract is left minus right", subtract, {{5, 7}}, {{2, 3}}, {{3, 4}}},
      {"subtract into negatives", subtract, {{1}, {2}}, {{3}, {-5}}, {{-2}, {7}}},
      {"multiply 2 x 3 by 3 x 4",
       multiply,
       {{1, 2, 3}, {4, 5, 6}},
       {{1, 0, 2, -1}, {0, 1, 3, 2}, {4, -2, 0, 1}},
       {{13, -4, 8, 6}, {28, -7, 23, 12}}},
      {"multiply row by column", multiply, {{1, 2, 3}}, {{4}, {5}, {6}}, {{32}}},
      {"multiply column by row", multiply, {{1}, {2}}, {{3, 4, 5}}, {{3, 4, 5}, {6, 8, 10}}},
      {"multiply is not commutative",
       multiply,
       {{0, 1}, {0, 0}},
       {{0, 0}, {1, 0}},
       {{1, 0}, {0, 0}}},
  });
  // The wide and tall transposes change the shape, which the square one cannot show. In the wide
  // case the 3 at row 1, column 3 has to land at row 3, column 1.
  expectUnaryResults({
      {"add scalar reaches the last row and column",
       addScalar(10),
       {{1, 2}, {3, 4}},
       {{11, 12}, {13, 14}}},
      {"add negative scalar", addScalar(-5), {{1, 2, 3}}, {{-4, -3, -2}}},
      {"transpose square", transpose, {{1, 2}, {3, 4}}, {{1, 3}, {2, 4}}},
      {"transpose wide", transpose, {{1, 2, 3}, {4, 5, 6}}, {{1, 4}, {2, 5}, {3, 6}}},
      {"transpose tall", transpose, {{1}, {2}, {3}}, {{1, 2, 3}}},
      {"transpose 1 x 1", transpose, {{9}}, {{9}}},
  });
}

// One object as both operands, not two equal copies: the result must not be written into the
// operand while it is still being read.
TEST_P(ArithmeticTest, OperandMayBeTheSameMatrix) {
  struct Case {
    const char* name;
    Binary operation;
    // Stored once and later passed as both arguments, so an expected value is the operation of a
    // matrix with itself, such as 1*1 + 2*3 = 7 for the first element of the product.
    Matrix<int> operand;
    ElementRows expected;
  };
  const Case cases[] = {
      {"add", add, {{1, 2}, {3, 4}}, {{2, 4}, {6, 8}}},
      {"subtract", subtract, {{1, -2, 3}, {4, 5, -6}}, {{0, 0, 0}, {0, 0, 0}}},
      {"multiply", multiply, {{1, 2}, {3, 4}}, {{7, 10}, {15, 22}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto m = make(c.operand);
    // If the product were written into m, the 7 would replace the 1 before the next element is
    // computed, giving 7*2 + 2*4 = 22 instead of 10.
    EXPECT_EQ(elementsOf(c.operation(*m, *m)), c.expected);
    // A sum written into its own operand would still give the right result, because each element
    // is read just before it is replaced. This check is the one that notices it.
    EXPECT_EQ(elementsOf(*m), elementsOf(c.operand));
  }
}

TEST_P(ArithmeticTest, ShapeMismatchThrowsItsText) {
  struct Mismatch {
    const char* name;
    Binary operation;
    const char* text;
    // Shapes are given as counts because the element values play no part in the refusal, and
    // because a nested list of elements cannot express a shape such as 0 x 2.
    int leftRows, leftCols, rightRows, rightCols;
  };
  // Sums and differences need equal shapes, while a product needs left columns equal to right
  // rows, so 2 x 3 by 2 x 3 is refused for 3 against 2. The pair 0 x 2 and 0 x 3 holds no elements
  // on either side and must still throw, so comparing element counts would not be enough.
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
    Matrix<int> leftValues(c.leftRows, c.leftCols);
    Matrix<int> rightValues(c.rightRows, c.rightCols);
    // Indices start at 1, and element (1, 1) exists only when both counts are positive. The 5 and
    // the 7 are markers that let the checks after the throw notice an overwritten or swapped
    // operand.
    if (c.leftRows > 0 && c.leftCols > 0) leftValues.set(1, 1, 5);
    if (c.rightRows > 0 && c.rightCols > 0) rightValues.set(1, 1, 7);
    forEachPairing(leftValues, rightValues, [&](const Matrix<int>& left, const Matrix<int>& right) {
      EXPECT_MATRIX_EXCEPTION(c.operation(left, right), c.text);
      EXPECT_EQ(elementsOf(left), elementsOf(leftValues));
      EXPECT_EQ(elementsOf(right), elementsOf(rightValues));
      // With no rows there are no elements to compare, so a changed column count in the 0 x 2 and
      // 0 x 3 operands has to be checked by itself.
      EXPECT_EQ(left.getCols(), c.leftCols);
      EXPECT_EQ(right.getCols(), c.rightCols);
    });
  }
}

TEST_P(ArithmeticTest, EmptyShapesGiveEmptyOrZeroResults) {
  struct EmptyCase {
    const char* name;
    // Takes two matrices even for the scalar sum and the transpose, whose lambdas ignore the
    // second, so that one table and one loop serve them all.
    std::function<Matrix<int>(const Matrix<int>&, const Matrix<int>&)> operation;
    Matrix<int> left;
    Matrix<int> right;  // unused by the scalar sum and the transpose
    int rows;
    int cols;
  };
  // Fills the right operand where the operation ignores it, since forEachPairing still needs a
  // second matrix.
  const Matrix<int> unused(0, 0);
  const EmptyCase cases[] = {
      // An empty inner dimension makes every element an empty sum.
      {"3 x 0 times 0 x 4", multiply, Matrix<int>(3, 0), Matrix<int>(0, 4), 3, 4},
      {"1 x 0 times 0 x 1", multiply, Matrix<int>(1, 0), Matrix<int>(0, 1), 1, 1},
      {"0 x 3 times 3 x 2", multiply, Matrix<int>(0, 3), Matrix<int>(3, 2), 0, 2},
      {"2 x 3 times 3 x 0", multiply, Matrix<int>(2, 3), Matrix<int>(3, 0), 2, 0},
      {"0 x 3 plus 0 x 3", add, Matrix<int>(0, 3), Matrix<int>(0, 3), 0, 3},
      {"0 x 3 minus 0 x 3", subtract, Matrix<int>(0, 3), Matrix<int>(0, 3), 0, 3},
      {"0 x 3 plus scalar", [](const auto& a, const auto&) { return a.add(1); }, Matrix<int>(0, 3),
       unused, 0, 3},
      {"2 x 0 plus scalar", [](const auto& a, const auto&) { return a.add(1); }, Matrix<int>(2, 0),
       unused, 2, 0},
      {"transpose 0 x 3", [](const auto& a, const auto&) { return a.transpose(); },
       Matrix<int>(0, 3), unused, 3, 0},
      {"transpose 3 x 0", [](const auto& a, const auto&) { return a.transpose(); },
       Matrix<int>(3, 0), unused, 0, 3},
  };
  for (const EmptyCase& c : cases) {
    SCOPED_TRACE(c.name);
    forEachPairing(c.left, c.right, [&](const Matrix<int>& left, const Matrix<int>& right) {
      const Matrix<int> result = c.operation(left, right);
      // The counts are checked apart from the elements: a 0 x 2 result and a 0 x 3 result are both
      // without elements, and the columns alone tell them apart.
      EXPECT_EQ(result.getRows(), c.rows);
      EXPECT_EQ(result.getCols(), c.cols);
      EXPECT_EQ(elementsOf(result), zeros(c.rows, c.cols));
    });
  }
}

TEST_P(TransposeTest, TwiceRestoresTheMatrix) {
  const Matrix<int> matrices[] = {
      {{1, 2, 3}, {4, 5, 6}},
      {{1, 2}, {3, 4}, {5, 6}},
      {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}},
      {{1, 2, 3, 4}},
      {{7}},
  };
  for (const Matrix<int>& values : matrices) {
    SCOPED_TRACE(testing::Message() << values.getRows() << " x " << values.getCols());
    const auto m = make(values);
    const Matrix<int> once = m->transpose();
    // ASSERT rather than EXPECT, because the loops below index m by the shape of once and would
    // ask for elements outside it if the shapes did not mirror each other.
    ASSERT_EQ(once.getRows(), m->getCols());
    ASSERT_EQ(once.getCols(), m->getRows());
    // Checking the single transpose element by element is necessary: a transpose that returned a
    // square matrix unchanged would also restore it when applied twice.
    for (int i = 1; i <= once.getRows(); ++i) {
      for (int j = 1; j <= once.getCols(); ++j) EXPECT_EQ(once.get(i, j), m->get(j, i));
    }
    // transpose returns a plain Matrix<int>, so the result goes through make again to have the
    // second transpose run on the implementation under test.
    EXPECT_EQ(elementsOf(make(once)->transpose()), elementsOf(values));
  }
}

// These overflow on purpose; the library must wrap them without undefined behaviour, which the
// sanitizer build would report.
TEST_P(ArithmeticTest, OverflowWrapsInThirtyTwoBits) {
  // Results are taken modulo 2^32 and read as signed. 65536 * 65536 is 2^32 and leaves 0, so only
  // 3 * 4 = 12 remains. 46341 * 46341 is 2147488281, and less 4294967296 that is -2147479015. In
  // the running sum neither product overflows, but adding 1 to INT_MAX does, so the accumulation
  // has to wrap as well as the multiplication.
  expectBinaryResults({
      {"add both ways", add, {{INT_MAX, INT_MIN}}, {{1, -1}}, {{INT_MIN, INT_MAX}}},
      {"add largest to itself", add, {{INT_MAX}}, {{INT_MAX}}, {{-2}}},
      {"subtract both ways", subtract, {{INT_MIN, INT_MAX}}, {{1, -1}}, {{INT_MAX, INT_MIN}}},
      {"negate the smallest", subtract, {{0}}, {{INT_MIN}}, {{INT_MIN}}},
      {"a 2^16 by 2^16 term adds 0", multiply, {{65536, 3}}, {{65536}, {4}}, {{12}}},
      {"product past the largest", multiply, {{46341}}, {{46341}}, {{-2147479015}}},
      {"largest times 2", multiply, {{INT_MAX}}, {{2}}, {{-2}}},
      {"smallest times -1", multiply, {{INT_MIN}}, {{-1}}, {{INT_MIN}}},
      {"running sum past the largest", multiply, {{INT_MAX, 1}}, {{1}, {1}}, {{INT_MIN}}},
  });
  expectUnaryResults({
      {"largest plus scalar 1", addScalar(1), {{INT_MAX}}, {{INT_MIN}}},
      {"smallest plus scalar -1", addScalar(-1), {{INT_MIN}}, {{INT_MAX}}},
  });
}

TEST_P(ScalarArithmeticTest, ComputesEveryElementAndLeavesTheOperand) {
  struct Case {
    const char* name;
    std::function<Matrix<int>(const Matrix<int>&)> operation;
    Matrix<int> operand;
    // Held as a Matrix, so that an empty result such as 0 x 3 can be given by its shape. Both
    // sides go through describe before they are compared.
    Matrix<int> expected;
  };
  // INT_MAX / 2 + 1 is 2^30, so doubling it gives 2^31, which wraps to INT_MIN, while INT_MIN
  // doubled wraps to 0. For m - INT_MIN, the element 0 gives 2^31 and wraps, but -1 gives INT_MAX
  // and fits. Rewriting m - s as m + (-s) would already overflow in -s there.
  const Case cases[] = {
      {"m * s",
       [](const Matrix<int>& m) { return m * 3; },
       {{1, -2, 0}, {4, 5, 6}},
       {{3, -6, 0}, {12, 15, 18}}},
      {"s * m",
       [](const Matrix<int>& m) { return -2 * m; },
       {{1, 2}, {3, 4}, {5, 6}},
       {{-2, -4}, {-6, -8}, {-10, -12}}},
      {"m * 0", [](const Matrix<int>& m) { return m * 0; }, {{7, -8}}, {{0, 0}}},
      {"m * s wraps",
       [](const Matrix<int>& m) { return m * 2; },
       {{INT_MAX, INT_MIN, INT_MAX / 2 + 1}},
       {{-2, 0, INT_MIN}}},
      {"s * m wraps",
       [](const Matrix<int>& m) { return -1 * m; },
       {{INT_MIN}, {1}},
       {{INT_MIN}, {-1}}},
      {"m - s",
       [](const Matrix<int>& m) { return m - 5; },
       {{1, 2}, {10, 20}},
       {{-4, -3}, {5, 15}}},
      {"m - s wraps", [](const Matrix<int>& m) { return m - 1; }, {{INT_MIN, 0}}, {{INT_MAX, -1}}},
      {"m - s, s the lowest value",
       [](const Matrix<int>& m) { return m - INT_MIN; },
       {{0, -1}},
       {{INT_MIN, INT_MAX}}},
      {"-m", [](const Matrix<int>& m) { return -m; }, {{1, -2}, {0, 3}}, {{-1, 2}, {0, -3}}},
      {"-m wraps at the lowest value",
       [](const Matrix<int>& m) { return -m; },
       {{INT_MIN, INT_MAX}},
       {{INT_MIN, -INT_MAX}}},
      {"m * s with no rows", [](const Matrix<int>& m) { return m * 2; }, Matrix<int>(0, 3),
       Matrix<int>(0, 3)},
      {"-m with no columns", [](const Matrix<int>& m) { return -m; }, Matrix<int>(2, 0),
       Matrix<int>(2, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto operand = make(c.operand);
    EXPECT_EQ(describe(c.operation(*operand)), describe(c.expected));
    EXPECT_EQ(describe(*operand), describe(c.operand));
  }
}

// A floating-point scalar with integral elements is refused at compile time (the
// compile-failure tests); the other way round loses nothing and is served.
TEST(ScalarTypesTest, IntegralScalarsServeFloatingPointMatrices) {
  Matrix<double> d{{0.5, -1.5}};
  // The expected values are exact in binary, so comparing doubles for equality is sound here.
  // Converting the elements to int instead of the scalar to double would turn 0.5 into 0 and show
  // up at once.
  EXPECT_EQ(elementsOf(d * 2), (ElementRowsOf<double>{{1, -3}}));
  EXPECT_EQ(elementsOf(3 + d), (ElementRowsOf<double>{{3.5, 1.5}}));
  // These two steps change d in place, so they come after the checks that rely on its first
  // values. Row 1 becomes {2, -6}, then subtracting 1 gives {1, -7}.
  d.rowMultiply(1, 4);
  d -= 1;
  EXPECT_EQ(elementsOf(d), (ElementRowsOf<double>{{1, -7}}));
}

TEST(NegationTest, FlipsTheSignOfAFloatingPointZero) {
  // Computing 0 - x would not do for negation: 0.0 - 0.0 is positive zero, and the first check
  // would fail.
  const Matrix<double> negated = -Matrix<double>{{0.0, -0.0}};
  // The sign bit is read directly because 0.0 == -0.0 is true, so an equality check could not tell
  // the two zeros apart.
  EXPECT_TRUE(std::signbit(negated.get(1, 1)));
  EXPECT_FALSE(std::signbit(negated.get(1, 2)));
}

}  // namespace
