// The functions beside the virtual operations: scalar products and differences, negation, the
// compound assignments, identity, trace, power, the converting constructor, approxEquals and the
// free swap, on every implementation of the interface and over several element types.
#include <gtest/gtest.h>
#include <matrix/Matrix.h>
#include <matrix/Views.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "support/matrix_element_types.h"
#include "support/matrix_implementations.h"
#include "support/matrix_test_common.h"
#include "support/matrix_test_doubles.h"

namespace {

using matrix_test::describe;
using matrix_test::ElementRowsOf;
using matrix_test::elementsOf;
using matrix_test::matrixFrom;
using matrix_test::thrownBy;
using Kind = matrix_test::Implementation::Kind;

// The two assertions together pin down one constructor: direct initialization
// Matrix<double>(intMatrix) must compile, while copy initialization and argument passing must not.
// Removing the constructor breaks the first assertion and dropping its explicit breaks the second.
static_assert(std::is_constructible_v<Matrix<double>, const Matrix<int>&>);
static_assert(!std::is_convertible_v<const Matrix<int>&, Matrix<double>>,
              "the converting constructor is explicit");

// The identity built element by element, independently of Matrix::identity.
Matrix<int> identityOf(int size) {
  // Indices are 1-based and the loop writes only the ones, so the zeros have to come from the
  // constructor. Size 0 skips the loop and leaves a 0 x 0 matrix.
  Matrix<int> m(size, size);
  for (int i = 1; i <= size; ++i) m.set(i, i, 1);
  return m;
}

using ScalarArithmeticTest = matrix_test::ImplementationTest;
using CompoundAssignmentTest = matrix_test::ImplementationTest;
using TraceAndPowerTest = matrix_test::ImplementationTest;
using ConversionAndSwapTest = matrix_test::ImplementationTest;
// The four names alias one fixture, but gtest keeps a suite per name, so each needs its own
// instantiation. A TEST_P suite without one runs none of its tests.
MATRIX_INSTANTIATE_FOR_IMPLEMENTATIONS(ScalarArithmeticTest);
MATRIX_INSTANTIATE_FOR_IMPLEMENTATIONS(CompoundAssignmentTest);
MATRIX_INSTANTIATE_FOR_IMPLEMENTATIONS(TraceAndPowerTest);
MATRIX_INSTANTIATE_FOR_IMPLEMENTATIONS(ConversionAndSwapTest);

// Each row is run on the implementation that make builds from a plain matrix. Results are compared
// through describe, whose text carries the shape as well as the elements, so an empty 0 x 3 result
// is told apart from a 0 x 0 one.
TEST_P(ScalarArithmeticTest, ComputesEveryElementAndLeavesTheOperand) {
  struct Case {
    const char* name;
    std::function<Matrix<int>(const Matrix<int>&)> operation;
    Matrix<int> operand;
    Matrix<int> expected;
  };
  // The wrapping rows follow arithmetic modulo 2^32: INT_MAX * 2 is 2^32 - 2 and becomes -2,
  // INT_MIN * 2 becomes 0, and (INT_MAX / 2 + 1) * 2 is 2^31 and becomes INT_MIN. Subtracting
  // INT_MIN adds 2^31, so 0 turns into INT_MIN and -1 into INT_MAX. Plain signed int arithmetic
  // would be undefined for these inputs.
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
    // Checked after the operation, so that an operator that worked in place on its operand would
    // fail here even if its result were right.
    EXPECT_EQ(describe(*operand), describe(c.operand));
  }
}

using Compound = std::function<Matrix<int>&(Matrix<int>&, const Matrix<int>&)>;

// One row for a compound assignment. The operation returns the reference that the operator itself
// gave, which lets a test check the identity of the result as well as its value.
struct CompoundCase {
  const char* name;
  Compound operation;
  Matrix<int> left;
  Matrix<int> right;  // unused by the scalar forms
  Matrix<int> expected;
};

// The written return type matters: with a deduced one the lambda would return a copy of the
// matrix, and the address comparison with the left operand could no longer hold.
const Compound plusMatrix = [](Matrix<int>& a, const Matrix<int>& b) -> Matrix<int>& {
  return a += b;
};
const Compound minusMatrix = [](Matrix<int>& a, const Matrix<int>& b) -> Matrix<int>& {
  return a -= b;
};
const Compound timesMatrix = [](Matrix<int>& a, const Matrix<int>& b) -> Matrix<int>& {
  return a *= b;
};
// The scalar is captured by value because the returned function outlives this call. The unnamed
// matrix parameter is there to fit the Compound signature, so scalar and matrix forms can share
// one table.
Compound plusScalar(int s) {
  return [s](Matrix<int>& a, const Matrix<int>&) -> Matrix<int>& { return a += s; };
}
Compound minusScalar(int s) {
  return [s](Matrix<int>& a, const Matrix<int>&) -> Matrix<int>& { return a -= s; };
}
Compound timesScalar(int s) {
  return [s](Matrix<int>& a, const Matrix<int>&) -> Matrix<int>& { return a *= s; };
}

// The left operand's own assignment decides what a compound form leaves: a view writes the
// matrix it views.
TEST_P(CompoundAssignmentTest, AssignsTheResultToTheLeftOperandAndReturnsIt) {
  // Every expected result has the shape of its left operand, so implementations with a fixed shape
  // can run all rows. In the third row the permutation stands on the right and exchanges columns,
  // giving {{2, 1}, {4, 3}}; on the left it would exchange rows and give {{3, 4}, {1, 2}}.
  const CompoundCase cases[] = {
      {"a += b", plusMatrix, {{1, 2}, {3, 4}}, {{10, 20}, {30, 40}}, {{11, 22}, {33, 44}}},
      {"a -= b", minusMatrix, {{1, 2}, {3, 4}}, {{10, 20}, {30, 40}}, {{-9, -18}, {-27, -36}}},
      {"a *= b, b on the right", timesMatrix, {{1, 2}, {3, 4}}, {{0, 1}, {1, 0}}, {{2, 1}, {4, 3}}},
      {"a += b wraps", plusMatrix, {{INT_MAX, 1}}, {{1, 1}}, {{INT_MIN, 2}}},
      {"a *= b wraps", timesMatrix, {{INT_MAX}}, {{2}}, {{-2}}},
      {"a += s", plusScalar(10), {{1, 2, 3}}, {{0}}, {{11, 12, 13}}},
      {"a -= s", minusScalar(10), {{1}, {20}}, {{0}}, {{-9}, {10}}},
      {"a -= s wraps", minusScalar(1), {{INT_MIN}}, {{0}}, {{INT_MAX}}},
      {"a *= s", timesScalar(-3), {{1, -2}, {0, 4}}, {{0}}, {{-3, 6}, {0, -12}}},
      {"a *= s wraps", timesScalar(-1), {{INT_MIN, 3}}, {{0}}, {{INT_MIN, -3}}},
  };
  for (const CompoundCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The body takes both operands as references to the base class, so the operators are reached
    // as generic code would reach them. It modifies left, which is why the expectations are taken
    // from the case and not from an earlier operand.
    forEachPairing(c.left, c.right, [&](Matrix<int>& left, const Matrix<int>& right) {
      Matrix<int>& returned = c.operation(left, right);
      // Compares addresses, not values: a compound assignment that returned a reference to some
      // other equal matrix would pass the value check below but break chained assignments.
      EXPECT_EQ(&returned, &left);
      EXPECT_EQ(describe(left), describe(c.expected));
      EXPECT_EQ(describe(right), describe(c.right));
    });
  }
}

// The result is computed before anything is assigned, so an operand that is the left matrix
// itself is read whole first.
TEST_P(CompoundAssignmentTest, RightOperandMayBeTheLeftMatrix) {
  // The right matrix of these rows is unused, since the operation receives the same object twice.
  // The product is the telling row: writing 1*1 + 2*3 = 7 into the first element too early would
  // make the next one 7*2 + 2*4 = 22 instead of 1*2 + 2*4 = 10.
  const CompoundCase cases[] = {
      {"a += a", plusMatrix, {{1, 2}, {3, 4}}, {}, {{2, 4}, {6, 8}}},
      {"a -= a", minusMatrix, {{1, 2}, {3, 4}}, {}, {{0, 0}, {0, 0}}},
      {"a *= a", timesMatrix, {{1, 2}, {3, 4}}, {}, {{7, 10}, {15, 22}}},
  };
  for (const CompoundCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto m = make(c.left);
    c.operation(*m, *m);
    EXPECT_EQ(describe(*m), describe(c.expected));
  }
}

// The compound forms report the name of the underlying operation, such as add, and not that of the
// assignment. The shapes must be refused before the left operand is written, which the unchanged
// left matrix shows. Each addition and subtraction row differs in a single dimension, so a check
// that forgot rows or columns is caught.
TEST_P(CompoundAssignmentTest, ShapeMismatchThrowsTheOperationsTextAndChangesNothing) {
  struct Case {
    const char* name;
    Compound operation;
    const char* text;
    Matrix<int> right;
  };
  // On the 2 x 3 matrix {{1, 2, 3}, {4, 5, 6}}.
  const Case cases[] = {
      {"+= rows differ", plusMatrix, "add: incompatible matrices", Matrix<int>(3, 3)},
      {"+= columns differ", plusMatrix, "add: incompatible matrices", Matrix<int>(2, 2)},
      {"-= rows differ", minusMatrix, "subtract: incompatible matrices", Matrix<int>(1, 3)},
      {"-= columns differ", minusMatrix, "subtract: incompatible matrices", Matrix<int>(2, 4)},
      {"*= inner 3 against 2", timesMatrix, "multiply: incompatible matrices", Matrix<int>(2, 3)},
  };
  // Has 3 columns, so the product row, whose right operand has 2 rows, fails on the inner
  // dimension even though both operands have the same shape.
  const Matrix<int> left{{1, 2, 3}, {4, 5, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    forEachPairing(left, c.right, [&](Matrix<int>& l, const Matrix<int>& r) {
      EXPECT_MATRIX_EXCEPTION(c.operation(l, r), c.text);
      EXPECT_EQ(describe(l), describe(left));
      EXPECT_EQ(describe(r), describe(c.right));
    });
  }
}

// A product of another shape is assigned as any matrix is: a matrix takes its shape, a view
// refuses it.
TEST_P(CompoundAssignmentTest, ProductOfAnotherShapeGoesThroughTheLeftOperandsAssignment) {
  // A 2 x 3 by 3 x 2 product is valid but 2 x 2, so the multiplication succeeds and only the
  // assignment can object. The first result row is 1 + 3 = 4 and 2 + 3 = 5.
  const Matrix<int> left{{1, 2, 3}, {4, 5, 6}};
  const Matrix<int> right{{1, 0}, {0, 1}, {1, 1}};
  const auto m = make(left);
  // The expected text names operator= and not multiply, which shows the refusal comes from the
  // assignment step, after the product was computed. The left operand must still hold its old
  // elements.
  if (GetParam().kind == Kind::FixedShape) {
    EXPECT_MATRIX_EXCEPTION(*m *= right, "operator=: incompatible matrices");
    EXPECT_EQ(describe(*m), describe(left));
  } else {
    *m *= right;
    EXPECT_EQ(describe(*m), describe(Matrix<int>{{4, 5}, {10, 11}}));
  }
}

TEST(IdentityTest, OnesOnTheDiagonal) {
  // Size 0 is a valid request and gives an empty 0 x 0 matrix; negative sizes are the first ones
  // refused.
  for (const int size : {0, 1, 2, 5}) {
    SCOPED_TRACE(size);
    const Matrix<int> m = Matrix<int>::identity(size);
    EXPECT_EQ(describe(m), describe(identityOf(size)));
  }
  EXPECT_EQ(describe(Matrix<double>::identity(2)), "2 x 2 {{1, 0}, {0, 1}}");
}

TEST(IdentityTest, RefusesANegativeSizeAndFailsToAllocateAsTheConstructorDoes) {
  EXPECT_MATRIX_EXCEPTION(Matrix<int>::identity(-1), "identity: negative size");
  EXPECT_MATRIX_EXCEPTION(Matrix<int>::identity(INT_MIN), "identity: negative size");
  // Compares how two calls fail instead of naming the failure: both ask for INT_MAX squared
  // elements, about 4.6e18, and identity must let the constructor's exception through unchanged.
  // The cast to void discards a result that is never expected to exist.
  EXPECT_EQ(thrownBy([] { static_cast<void>(Matrix<int>::identity(INT_MAX)); }),
            thrownBy([] { static_cast<void>(Matrix<int>(INT_MAX, INT_MAX)); }));
}

TEST_P(TraceAndPowerTest, TraceSumsTheDiagonal) {
  struct Case {
    const char* name;
    Matrix<int> operand;
    int expected;
  };
  // The off-diagonal elements are chosen to expose a wrong walk. In the 3 x 3 row the main
  // diagonal gives 1 + 5 + 10 = 16 while the other one gives 3 + 5 + 7 = 15. The empty matrix has
  // the empty sum 0, and INT_MAX + 1 wraps to INT_MIN.
  const Case cases[] = {
      {"1 x 1", {{5}}, 5},
      {"3 x 3", {{1, 2, 3}, {4, 5, 6}, {7, 8, 10}}, 16},
      {"0 x 0", Matrix<int>(0, 0), 0},
      {"negative elements", {{-1, 9}, {9, -1}}, -2},
      {"wraps", {{INT_MAX, 0}, {0, 1}}, INT_MIN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto m = make(c.operand);
    EXPECT_EQ(trace(*m), c.expected);
    EXPECT_EQ(describe(*m), describe(c.operand));
  }
}

TEST_P(TraceAndPowerTest, TraceRefusesANonSquareMatrix) {
  // The 0 x 1 matrix has no diagonal element to read, yet it must be refused like the others: the
  // check is on the shape, not on whether the sum could be formed.
  for (const Matrix<int>& operand : {Matrix<int>(2, 3), Matrix<int>(3, 2), Matrix<int>(0, 1)}) {
    SCOPED_TRACE(describe(operand));
    const auto m = make(operand);
    EXPECT_MATRIX_EXCEPTION(trace(*m), "trace: not square");
  }
}

TEST_P(TraceAndPowerTest, PowerEqualsRepeatedMultiplication) {
  // The single element 7 wraps from 7^12 on, since 7^11 is 1977326743 and still fits in an int.
  // The 0 x 0 matrix stays 0 x 0 at each exponent.
  const Matrix<int> operands[] = {
      {{7}},
      {{0, 1}, {1, 1}},
      {{1, 2, 0}, {-1, 3, 1}, {2, 0, 1}},  // wraps from about the 20th power on
      Matrix<int>(0, 0),
  };
  for (const Matrix<int>& operand : operands) {
    const auto m = make(operand);
    // Starts as the identity, the expected value for exponent 0, and is built with plain Matrix
    // products one factor at a time. That keeps it independent of the way power combines squares.
    Matrix<int> expected = identityOf(operand.getRows());
    for (int exponent = 0; exponent <= 40; ++exponent) {
      SCOPED_TRACE(testing::Message() << describe(operand) << " to the power " << exponent);
      EXPECT_EQ(describe(power(*m, exponent)), describe(expected));
      // Must follow the comparison: at the top of each round expected holds the operand to the
      // current exponent, and this step prepares the next one.
      expected = expected.multiply(operand);
    }
    EXPECT_EQ(describe(*m), describe(operand));
  }
}

TEST_P(TraceAndPowerTest, PowerTakesEveryExponentAndWraps) {
  struct Case {
    Matrix<int> base;
    int exponent;
    Matrix<int> expected;
  };
  // Every product with {{1, 1}, {0, 1}} adds 1 to the upper right element, so its n-th power shows
  // n itself and a lost factor is visible. INT_MAX has 31 one bits and INT_MAX - 1 ends in a zero
  // bit, covering odd and even exponents. These exponents are practical because power squares;
  // multiplying one factor at a time would take about two billion products.
  const Case cases[] = {
      {{{1, 1}, {0, 1}}, INT_MAX, {{1, INT_MAX}, {0, 1}}},
      {{{1, 1}, {0, 1}}, INT_MAX - 1, {{1, INT_MAX - 1}, {0, 1}}},
      {{{-1}}, INT_MAX, {{-1}}},
      {{{0, 1}, {1, 0}}, 1 << 30, {{1, 0}, {0, 1}}},
      {{{2}}, 30, {{1 << 30}}},
      {{{2}}, 31, {{INT_MIN}}},  // wraps
      {{{2}}, 32, {{0}}},
      {{{3}}, 20, {{-808182895}}},  // 3^20 = 3486784401, less 2^32
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << describe(c.base) << " to the power " << c.exponent);
    const auto m = make(c.base);
    EXPECT_EQ(describe(power(*m, c.exponent)), describe(c.expected));
  }
}

TEST_P(TraceAndPowerTest, PowerRefusesTheExponentThenTheShape) {
  struct Case {
    Matrix<int> base;
    int exponent;
    const char* text;
  };
  // The 2 x 3 matrix with exponent -1 breaks both rules and must report the exponent, which fixes
  // the order of the checks. Exponents 0 and 1 need no multiplication, yet the shape is still
  // refused: a shortcut for them must come after the check.
  const Case cases[] = {
      {{{1, 2}, {3, 4}}, -1, "power: negative exponent"},
      {{{1, 2}, {3, 4}}, INT_MIN, "power: negative exponent"},
      {Matrix<int>(2, 3), -1, "power: negative exponent"},
      {Matrix<int>(2, 3), 0, "power: not square"},
      {Matrix<int>(2, 3), 2, "power: not square"},
      {Matrix<int>(1, 0), 1, "power: not square"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << describe(c.base) << " to the power " << c.exponent);
    const auto m = make(c.base);
    EXPECT_MATRIX_EXCEPTION(power(*m, c.exponent), c.text);
    EXPECT_EQ(describe(*m), describe(c.base));
  }
}

// Logs each call of its multiply, "m * m" when the other operand is itself and "m * other"
// otherwise, and multiplies as Matrix does.
class MultiplyLoggingMatrix : public Matrix<int> {
 public:
  // Copies the values into the base part; the log starts empty for each object.
  explicit MultiplyLoggingMatrix(const Matrix<int>& values) : Matrix<int>(values) {}
  using Matrix<int>::operator=;

  // Compares addresses, so an equal but distinct matrix counts as another operand. The qualified
  // base call is essential, since an unqualified one would dispatch back here without end. The
  // result is a plain Matrix<int>, so products taken on it are not logged.
  Matrix<int> multiply(const Matrix<int>& other) const override {
    calls.push_back(&other == this ? "m * m" : "m * other");
    return Matrix<int>::multiply(other);
  }

  // Mutable because multiply is const and the test holds its operand as const, yet each call has
  // to be recorded.
  mutable std::vector<std::string> calls;
};

// m is the left operand of every product it takes part in, so its own multiply runs for each: the
// first square, then one product for every odd exponent on the way down. The squares of partial
// results are exact matrices of their own.
TEST(PowerTest, MultipliesThroughTheOperandsOwnMultiply) {
  struct Case {
    int exponent;
    std::vector<std::string> calls;
  };
  // For 13 the exponents on the way down are 13, 6, 3 and 1. Building back up, m * m gives the 2nd
  // power, m times that the 3rd, two unlogged squarings the 6th and 12th, and m times that the
  // 13th: one square and two further products. Exponents 0 and 1 must not multiply at all.
  const Case cases[] = {
      {0, {}},
      {1, {}},
      {2, {"m * m"}},
      {3, {"m * m", "m * other"}},
      {4, {"m * m"}},
      {5, {"m * m", "m * other"}},
      {6, {"m * m", "m * other"}},
      {7, {"m * m", "m * other", "m * other"}},
      {13, {"m * m", "m * other", "m * other"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "to the power " << c.exponent);
    const MultiplyLoggingMatrix m(Matrix<int>{{1, 1}, {0, 1}});
    // Powers of one matrix commute, so the value alone could not tell on which side m stood. This
    // check confirms the result, and the log below confirms how it was reached.
    EXPECT_EQ(describe(power(m, c.exponent)), describe(Matrix<int>{{1, c.exponent}, {0, 1}}));
    EXPECT_EQ(m.calls, c.calls);
  }
}

TEST_P(ConversionAndSwapTest, ConvertsEveryElementAsStaticCastDoes) {
  // A double holds each int exactly, so the extremes survive that conversion. For int8_t the low
  // eight bits remain: 300 - 256 = 44, INT_MAX ends in eight ones and becomes -1, and INT_MIN ends
  // in eight zeros and becomes 0.
  const Matrix<int> values{{1, -2, 300}, {INT_MAX, INT_MIN, 0}};
  const auto m = make(values);
  EXPECT_EQ(elementsOf(Matrix<double>(*m)),
            (ElementRowsOf<double>{{1, -2, 300}, {2147483647.0, -2147483648.0, 0}}));
  EXPECT_EQ(elementsOf(Matrix<long long>(*m)),
            (ElementRowsOf<long long>{{1, -2, 300}, {INT_MAX, INT_MIN, 0}}));
  EXPECT_EQ(elementsOf(Matrix<std::int8_t>(*m)),
            (ElementRowsOf<std::int8_t>{{1, -2, 44}, {-1, 0, 0}}));  // modulo 2^8
  EXPECT_EQ(describe(*m), describe(values));

  // With no rows there are no element lists to compare, so the column count would go unnoticed.
  // The shape is therefore read directly, and 3 columns must survive the conversion.
  const auto empty = make(Matrix<int>(0, 3));
  const Matrix<double> converted(*empty);
  EXPECT_EQ(converted.getRows(), 0);
  EXPECT_EQ(converted.getCols(), 3);
}

TEST_P(ConversionAndSwapTest, FreeSwapExchangesAsTheMemberSwapDoes) {
  // Both matrices are 2 x 2 so that the first two blocks also run on views, which can exchange
  // elements but not shapes.
  const Matrix<int> first{{1, 2}, {3, 4}};
  const Matrix<int> second{{5, 6}, {7, 8}};
  {
    const auto a = make(first);
    const auto b = make(second);
    using std::swap;
    swap(*a, *b);
    EXPECT_EQ(describe(*a), describe(second));
    EXPECT_EQ(describe(*b), describe(first));
  }
  {
    // Here the right operand is a plain matrix, so the exchange also has to work between two
    // different implementations.
    const auto a = make(first);
    Matrix<int> b = second;
    swap(*a, b);
    EXPECT_EQ(describe(*a), describe(second));
    EXPECT_EQ(describe(b), describe(first));
  }
  // The shapes are now 2 x 2 and 1 x 3 and must change hands together with the elements, so
  // implementations of a fixed shape sit this part out.
  if (GetParam().kind != Kind::FixedShape) {
    const auto a = make(first);
    Matrix<int> b{{9, 10, 11}};
    swap(*a, b);
    EXPECT_EQ(describe(*a), "1 x 3 {{9, 10, 11}}");
    EXPECT_EQ(describe(b), describe(first));
  }
}

// Counts calls of its swap, so that a test can tell the member swap from std::swap's copies.
class CountingSwapMatrix : public matrix_test::ForwardingMatrix<int> {
 public:
  using ForwardingMatrix<int>::ForwardingMatrix;
  using Matrix<int>::operator=;

  // The count goes up on the object whose swap is called, not on the argument, so in a swap of two
  // such objects one counter moves. The exchange itself is left to the base class.
  void swap(Matrix<int>& other) override {  // NOLINT(bugprone-exception-escape)
    ++swaps;
    ForwardingMatrix<int>::swap(other);
  }

  int swaps = 0;
};

TEST(FreeSwapTest, ArgumentDependentLookupAndTheStandardAlgorithmsCallTheMemberSwap) {
  CountingSwapMatrix a(Matrix<int>{{1, 2}});
  CountingSwapMatrix b(Matrix<int>{{3}, {4}, {5}});
  // The references give both operands the static type Matrix<int>. That is the case where
  // std::swap would be a viable candidate, so overload resolution has a real choice to make.
  Matrix<int>& left = a;
  Matrix<int>& right = b;
  {
    using std::swap;
    swap(left, right);  // std::swap would copy and assign, sliced, instead
  }
  EXPECT_EQ(a.swaps, 1);
  EXPECT_EQ(describe(a), "3 x 1 {{3}, {4}, {5}}");
  EXPECT_EQ(describe(b), "1 x 2 {{1, 2}}");

  // Takes the same route from inside the library: iter_swap makes an unqualified call on the
  // dereferenced pointers, and argument-dependent lookup finds Matrix's swap. The second exchange
  // puts the first values back into a.
  std::iter_swap(&left, &right);
  EXPECT_EQ(a.swaps, 2);
  EXPECT_EQ(describe(a), "1 x 2 {{1, 2}}");

  // Not movable, so std::swap is no candidate and the algorithm must take Matrix's swap.
  CountingSwapMatrix row[] = {CountingSwapMatrix(Matrix<int>{{1}}),
                              CountingSwapMatrix(Matrix<int>{{2, 2}}),
                              CountingSwapMatrix(Matrix<int>{{3}, {3}})};
  // Reversing three elements exchanges the two ends and leaves the middle one in place, so a
  // single swap is expected.
  std::reverse(std::begin(row), std::end(row));
  // The sum is tested because the algorithm may pass the two ends in either order, and only the
  // object on the left counts.
  EXPECT_EQ(row[0].swaps + row[2].swaps, 1);
  EXPECT_EQ(describe(row[0]), "2 x 1 {{3}, {3}}");
  EXPECT_EQ(describe(row[2]), "1 x 1 {{1}}");

  // The same algorithm on plain matrices, which have no counter: the values alone show that
  // matrices of different shapes are exchanged whole.
  std::vector<Matrix<int>> matrices;
  matrices.emplace_back(Matrix<int>{{1}});
  matrices.emplace_back(Matrix<int>{{2, 2}});
  std::reverse(matrices.begin(), matrices.end());
  EXPECT_EQ(describe(matrices[0]), "1 x 2 {{2, 2}}");
  EXPECT_EQ(describe(matrices[1]), "1 x 1 {{1}}");
}

// Assignment swaps with its copy through the virtual swap, so a subclass's own swap runs, also
// for the compound assignments, which assign their result.
TEST(FreeSwapTest, AssignmentCallsTheOverriddenSwap) {
  CountingSwapMatrix a(Matrix<int>{{1, 2}});
  Matrix<int>& target = a;
  // Assigning through the base reference still reaches the subclass's swap, because that call is
  // virtual. The shape changes from 1 x 2 to 2 x 1 in the same step.
  target = Matrix<int>{{3}, {4}};
  EXPECT_EQ(a.swaps, 1);
  EXPECT_EQ(describe(a), "2 x 1 {{3}, {4}}");
  // Adds one to the count, not more: the sum {{13}, {24}} is computed as a separate matrix, and
  // the assignment then swaps it in once.
  target += Matrix<int>{{10}, {20}};
  EXPECT_EQ(a.swaps, 2);
  EXPECT_EQ(describe(a), "2 x 1 {{13}, {24}}");
}

// approxEquals on Matrix<double>, exact and through the virtual path.
using DoubleFactory = std::unique_ptr<Matrix<double>> (*)(const Matrix<double>&);

// All instantiations have the same signature, so their addresses fit DoubleFactory and can stand
// side by side in one table. M must derive from Matrix<double> and be constructible from a matrix
// of values.
template <typename M>
std::unique_ptr<Matrix<double>> makeDouble(const Matrix<double>& values) {
  return std::make_unique<M>(values);
}

TEST(ApproxEqualsTest, EveryPairWithinAnAbsoluteTolerance) {
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  constexpr double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    Matrix<double> a;
    Matrix<double> b;
    double tolerance;
    bool expected;
  };
  // Elements that compare equal pass whatever the tolerance is, even -1 or NaN; others need a
  // difference of at most the tolerance. Equality has to be considered apart from the difference
  // because inf - inf is NaN, which would fail each comparison. NaN elements never match, and
  // differing shapes fail even with an infinite tolerance.
  const Case cases[] = {
      {"equal, tolerance 0", {{1, 2}, {3, 4}}, {{1, 2}, {3, 4}}, 0, true},
      {"a difference of exactly the tolerance", {{1, 2}}, {{1.25, 2}}, 0.25, true},
      {"a difference past the tolerance", {{1, 2}}, {{1.25, 2}}, 0.125, false},
      {"the smaller element on either side", {{1.25, 2}}, {{1, 2.25}}, 0.25, true},
      {"only the last element differs", {{1, 2}, {3, 4}}, {{1, 2}, {3, 4.5}}, 0.25, false},
      {"absolute, not relative: large elements", {{1e9}}, {{1e9 + 1}}, 0.5, false},
      {"absolute, not relative: small elements", {{1e-9}}, {{3e-9}}, 1e-8, true},
      {"rows differ", {{1, 2}}, {{1, 2}, {1, 2}}, inf, false},
      {"columns differ", {{1}, {2}}, {{1, 0}, {2, 0}}, inf, false},
      {"no rows, columns differ", Matrix<double>(0, 2), Matrix<double>(0, 3), inf, false},
      {"0 x 0", Matrix<double>(0, 0), Matrix<double>(0, 0), 0, true},
      {"NaN against NaN", {{nan}}, {{nan}}, inf, false},
      {"NaN on one side", {{1, nan}}, {{1, 2}}, inf, false},
      {"equal infinities", {{inf, -inf}}, {{inf, -inf}}, 0, true},
      {"infinity against the largest double", {{inf}}, {{1.7976931348623157e308}}, 1e308, false},
      {"a difference that overflows",
       {{1.7976931348623157e308}},
       {{-1.7976931348623157e308}},
       1.7976931348623157e308,
       false},
      {"0 against -0", {{0.0}}, {{-0.0}}, 0, true},
      {"negative tolerance, equal", {{1}}, {{1}}, -1, true},
      {"negative tolerance, unequal", {{1}}, {{1.5}}, -1, false},
      {"NaN tolerance, equal", {{1}}, {{1}}, nan, true},
      {"NaN tolerance, unequal", {{1}}, {{1.5}}, nan, false},
  };
  const struct {
    const char* name;
    DoubleFactory make;
  } implementations[] = {
      {"Matrix<double>", &makeDouble<Matrix<double>>},
      {"ForwardingMatrix<double>", &makeDouble<matrix_test::ForwardingMatrix<double>>},
      {"StoredElsewhereMatrix<double>", &makeDouble<matrix_test::StoredElsewhereMatrix<double>>},
  };
  for (const auto& implementation : implementations) {
    SCOPED_TRACE(implementation.name);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      // The implementation under test is compared with a plain matrix, once on each side, because
      // the relation has to be symmetric whichever operand is reached through the virtual
      // interface.
      const auto a = implementation.make(c.a);
      EXPECT_EQ(approxEquals(*a, c.b, c.tolerance), c.expected);
      EXPECT_EQ(approxEquals(c.b, *a, c.tolerance), c.expected);
    }
  }
  // Views, whose base part is 0 x 0.
  Matrix<double> m{{1, 2}, {3, 4}};
  // The view reads {{1, 3}, {2, 4}}, so the first comparison differs by exactly 0.25 in one
  // element and passes. Against m itself, 3 meets 2 and it fails. Code that read the base part
  // instead of the virtual accessors would see a 0 x 0 matrix and find the shapes different.
  const TransposedView<double> view(m);
  EXPECT_TRUE(approxEquals(view, Matrix<double>{{1, 3}, {2.25, 4}}, 0.25));
  EXPECT_FALSE(approxEquals(view, m, 0.25));
  EXPECT_TRUE(approxEquals(ReadOnlyBlockView<double>(m, 2, 1, 1, 2), {{3, 4}}, 0));
}

// Values at which each function shows whether it wraps (integral types) or is exact (double).
template <typename T>
struct Samples {
  // The primary template covers integral types; any other element type needs a specialization
  // offering the same members, as the ones below do.
  static_assert(std::is_integral_v<T>);
  static constexpr T hi = std::numeric_limits<T>::max();
  static constexpr T lo = std::numeric_limits<T>::lowest();
  // For an unsigned type the cast gives the highest value, so one set of samples serves signed and
  // unsigned types alike.
  static constexpr T minusOne = static_cast<T>(-1);
  static constexpr T minusTwo = static_cast<T>(-2);
  // Taken from the unsigned counterpart because digits leaves out the sign bit: int8_t itself
  // would report 7, while its width is 8.
  static constexpr int bits = std::numeric_limits<std::make_unsigned_t<T>>::digits;
  // Only the highest bit of the type's width set: the lowest value of a signed type.
  static constexpr T topBit = static_cast<T>(std::make_unsigned_t<T>{1} << (bits - 1));

  // The operand times two, which wraps: hi * 2 is -2 in the type's own arithmetic.
  static constexpr T two = 2;
  // In eight bits the first element gives 127 * 2 = 254, which is -2 for a signed type, and 255 *
  // 2 = 510, which is 254 for an unsigned one. Both equal minusTwo. The 3 shows ordinary doubling
  // beside it.
  static ElementRowsOf<T> product() { return {{hi, 3}}; }
  static ElementRowsOf<T> productTimesTwo() { return {{minusTwo, 6}}; }
  // Multiplication commutes, and doubling is multiplying by two.
  static ElementRowsOf<T> twoTimesProduct() { return productTimesTwo(); }
  static ElementRowsOf<T> productDoubled() { return productTimesTwo(); }
  // The operand minus one, which wraps at lo.
  static constexpr T one = 1;
  static ElementRowsOf<T> difference() { return {{lo, 3}}; }
  static ElementRowsOf<T> differenceMinusOne() { return {{hi, 2}}; }
  // The lowest value is its own negation.
  static ElementRowsOf<T> negation() { return {{lo, 1}}; }
  // Holds for unsigned types too: lo is 0 there and negates to 0, and 1 negates to the highest
  // value.
  static ElementRowsOf<T> negated() { return {{lo, minusOne}}; }

  // The diagonal hi + 1 wraps to lo, while the 5 and 7 beside it would disturb the sum if they
  // were read.
  static ElementRowsOf<T> traceOperand() { return {{hi, 5}, {7, 1}}; }
  static constexpr T traceOfOperand = lo;

  struct Power {
    ElementRowsOf<T> base;
    int exponent;
    ElementRowsOf<T> expected;
  };
  // With int8_t, 2^7 leaves just the top bit, which is -128, and 2^8 leaves 0. The square of the
  // highest value is 127 * 127 = 16129 = 63 * 256 + 1, hence 1. Exponent 0 must give the identity.
  static std::vector<Power> powers() {
    return {
        {{{2}}, bits - 1, {{topBit}}},
        {{{2}}, bits, {{0}}},
        {{{hi}}, 2, {{1}}},  // (2^N - 1)^2 and (2^(N-1) - 1)^2 are 1 modulo 2^N
        {{{1, 1}, {0, 1}}, 5, {{1, 5}, {0, 1}}},
        {{{1, 1}, {0, 1}}, 0, {{1, 0}, {0, 1}}},
    };
  }

  // Converted to double and back: integral types truncate.
  static ElementRowsOf<T> convertible() { return {{hi, lo, 1}}; }
  // Uses the same cast as the conversion under test, so a 64-bit extreme that a double cannot hold
  // exactly is rounded alike on both sides.
  static ElementRowsOf<double> asDoubles() {
    return {{static_cast<double>(hi), static_cast<double>(lo), 1}};
  }
  static ElementRowsOf<double> doubles() { return {{2.75, 0.5, 100}}; }
  static ElementRowsOf<T> fromDoubles() { return {{2, 0, 100}}; }
};

// Binary fractions, so that every result is exact; 0x1p1000 is far beyond what float or an
// integer on the way could carry.
template <>
struct Samples<double> {
  static constexpr double two = 2;
  static ElementRowsOf<double> product() { return {{0.75, -0x1p1000}}; }
  static ElementRowsOf<double> productTimesTwo() { return {{1.5, -0x1p1001}}; }
  static ElementRowsOf<double> twoTimesProduct() { return productTimesTwo(); }
  static ElementRowsOf<double> productDoubled() { return productTimesTwo(); }
  // Despite its name this is 0.25 here: the members stand for the role of a scalar in the shared
  // tests, not for its value. 1 - 0.25 and 0 - 0.25 are both exact.
  static constexpr double one = 0.25;
  static ElementRowsOf<double> difference() { return {{1, 0}}; }
  static ElementRowsOf<double> differenceMinusOne() { return {{0.75, -0.25}}; }
  static ElementRowsOf<double> negation() { return {{0x1p1000, 1.5}}; }
  static ElementRowsOf<double> negated() { return {{-0x1p1000, -1.5}}; }

  static ElementRowsOf<double> traceOperand() { return {{0.5, 9}, {9, 0.25}}; }
  static constexpr double traceOfOperand = 0.75;

  struct Power {
    ElementRowsOf<double> base;
    int exponent;
    ElementRowsOf<double> expected;
  };
  // The results stay exact because they are sums and products of powers of two within range:
  // 0.5^10 is 2^-10, and four factors of {{1, 0.5}, {0, 1}} add 0.5 four times to give 2.
  static std::vector<Power> powers() {
    return {
        {{{0.5}}, 10, {{0x1p-10}}},
        {{{0x1p500}}, 2, {{0x1p1000}}},
        {{{1, 0.5}, {0, 1}}, 4, {{1, 2}, {0, 1}}},
        {{{1, 0.5}, {0, 1}}, 0, {{1, 0}, {0, 1}}},
    };
  }

  static ElementRowsOf<double> convertible() { return {{0.5, -0x1p1000, 1}}; }
  // From double to double nothing changes, so the expected values are the operands themselves, and
  // the same holds for the opposite direction below.
  static ElementRowsOf<double> asDoubles() { return convertible(); }
  static ElementRowsOf<double> doubles() { return {{2.75, 0.5, 100}}; }
  static ElementRowsOf<double> fromDoubles() { return doubles(); }
};

// Elements that are no multiples of the unit, so that a product taken in the wrong order shows.
// There is no conversion to or from double.
template <>
struct Samples<matrix_test::TwoByTwo> {
  using T = matrix_test::TwoByTwo;
  // A scalar that commutes with neither element of the operand.
  static constexpr T two{1, 1, 0, 1};
  // The four numbers of an element are its rows in turn. {1, 2, 3, 4} times {1, 1, 0, 1} is {1, 3,
  // 3, 7}, while the opposite order gives {4, 6, 3, 4}, so m * s and s * m need separate
  // expectations here.
  static ElementRowsOf<T> product() { return {{{1, 2, 3, 4}, {0, 1, -1, 0}}}; }
  static ElementRowsOf<T> productTimesTwo() { return {{{1, 3, 3, 7}, {0, 1, -1, -1}}}; }
  static ElementRowsOf<T> twoTimesProduct() { return {{{4, 6, 3, 4}, {-1, 1, -1, 0}}}; }
  // Doubling adds the operand to itself and no longer equals a product with the scalar named two,
  // unlike for the arithmetic types.
  static ElementRowsOf<T> productDoubled() { return {{{2, 4, 6, 8}, {0, 2, -2, 0}}}; }
  // Not the multiplicative unit: subtracting it lowers just the upper right number of each
  // element. A plain 0 in the rows below stands for the zero element.
  static constexpr T one{0, 1, 0, 0};
  static ElementRowsOf<T> difference() { return {{{3, 1, 4, 1}, 0}}; }
  static ElementRowsOf<T> differenceMinusOne() { return {{{3, 0, 4, 1}, {0, -1, 0, 0}}}; }
  static ElementRowsOf<T> negation() { return {{{1, -2, 3, 0}, {0, 0, 5, 0}}}; }
  static ElementRowsOf<T> negated() { return {{{-1, 2, -3, 0}, {0, 0, -5, 0}}}; }

  static ElementRowsOf<T> traceOperand() {
    return {{{1, 2, 0, 1}, {9, 9, 9, 9}}, {{7, 7, 7, 7}, {0, -1, 1, 0}}};
  }
  static constexpr T traceOfOperand{1, 1, 1, 1};

  struct Power {
    ElementRowsOf<T> base;
    int exponent;
    ElementRowsOf<T> expected;
  };
  // Every element of a product of matrices is a sum of A(i, k) B(k, j), here in that order only.
  static std::vector<Power> powers() {
    // The first element of the square is {1, 2, 3, 4} squared, {7, 10, 15, 22}, plus {0, 1, 1, 0}
    // times {1, 0, 2, 1}, which is {2, 1, 1, 0}: together {9, 11, 16, 22}. With the factors of the
    // second term exchanged it would be {7, 11, 16, 24}, so a swapped element product is noticed.
    const ElementRowsOf<T> square = {{{1, 2, 3, 4}, {0, 1, 1, 0}}, {{1, 0, 2, 1}, {0, 0, 0, 1}}};
    return {
        {{{{1, 1, 0, 1}}}, 3, {{{1, 3, 0, 1}}}},
        {square, 2, {{{9, 11, 16, 22}, {2, 2, 4, 3}}, {{1, 2, 7, 9}, {0, 1, 1, 3}}}},
        {square, 3, {{{48, 64, 92, 123}, {11, 11, 22, 19}}, {{9, 11, 41, 53}, {2, 2, 9, 10}}}},
        {square, 0, {{1, 0}, {0, 1}}},
    };
  }
};

// The fixture is empty: it carries the element type, and the operands and expectations come from
// Samples of that type.
template <typename T>
class ElementTypeFunctionsTest : public testing::Test {};
TYPED_TEST_SUITE(ElementTypeFunctionsTest, matrix_test::ElementTypes,
                 matrix_test::ElementTypeNames);

TYPED_TEST(ElementTypeFunctionsTest, ScalarAndCompoundArithmeticWrapsOrIsExact) {
  using T = TypeParam;
  using S = Samples<T>;
  // Each run builds its own operand and returns the result by value, so no case sees what another
  // one modified.
  struct Case {
    const char* name;
    std::function<Matrix<T>()> run;
    ElementRowsOf<T> expected;
  };
  // The rows share their samples: m += s runs the subtraction backwards, so for integral types hi
  // + 1 must wrap to lo, and the compound forms must agree with the binary operators above them.
  const Case cases[] = {
      {"m * s", [] { return matrixFrom(S::product()) * S::two; }, S::productTimesTwo()},
      {"s * m", [] { return S::two * matrixFrom(S::product()); }, S::twoTimesProduct()},
      {"m - s", [] { return matrixFrom(S::difference()) - S::one; }, S::differenceMinusOne()},
      {"-m", [] { return -matrixFrom(S::negation()); }, S::negated()},
      {"m *= s",
       [] {
         Matrix<T> m = matrixFrom(S::product());
         m *= S::two;
         return m;
       },
       S::productTimesTwo()},
      {"m -= s",
       [] {
         Matrix<T> m = matrixFrom(S::difference());
         m -= S::one;
         return m;
       },
       S::differenceMinusOne()},
      {"m += s",
       [] {
         Matrix<T> m = matrixFrom(S::differenceMinusOne());
         m += S::one;
         return m;
       },
       S::difference()},
      {"a += a",
       [] {
         Matrix<T> m = matrixFrom(S::product());
         m += m;
         return m;
       },
       S::productDoubled()},
      {"a -= b",
       [] {
         Matrix<T> m = matrixFrom(S::difference());
         // Subtracts a 1 x 2 matrix filled with the scalar, so the result has to equal that of m
         // -= s.
         m -= matrixFrom<T>({{S::one, S::one}});
         return m;
       },
       S::differenceMinusOne()},
      {"a *= b",
       [] {
         Matrix<T> m = matrixFrom(S::product());
         // The right operand is 2 x 1, so the 1 x 2 matrix becomes 1 x 1. The zero removes the
         // second element from the sum, which leaves the first element times two, on the right as
         // in m * s.
         m *= matrixFrom<T>({{S::two}, {0}});
         return m;
       },
       {{S::productTimesTwo()[0][0]}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(elementsOf(c.run()), c.expected);
  }
}

TYPED_TEST(ElementTypeFunctionsTest, IdentityTraceAndPower) {
  using T = TypeParam;
  using S = Samples<T>;
  // The literals 1 and 0 become the element type's own unit and zero, so this also checks what
  // identity puts on and off the diagonal for the class type.
  EXPECT_EQ(elementsOf(Matrix<T>::identity(2)), (ElementRowsOf<T>{{1, 0}, {0, 1}}));
  EXPECT_EQ(trace(matrixFrom(S::traceOperand())), S::traceOfOperand);
  for (const auto& p : S::powers()) {
    SCOPED_TRACE(testing::Message()
                 << describe(matrixFrom(p.base)) << " to the power " << p.exponent);
    EXPECT_EQ(elementsOf(power(matrixFrom(p.base), p.exponent)), p.expected);
  }
}

// Between arithmetic element types only: the class element type converts to no other.
template <typename T>
class ElementTypeConversionTest : public testing::Test {};
// Limited to the arithmetic types because the samples of the class type have no conversion
// members, so instantiating the test for it would not compile.
TYPED_TEST_SUITE(ElementTypeConversionTest, matrix_test::ArithmeticElementTypes,
                 matrix_test::ElementTypeNames);

TYPED_TEST(ElementTypeConversionTest, ConvertsAsStaticCastDoes) {
  using T = TypeParam;
  using S = Samples<T>;
  // The two directions use separate samples: the first carries the extremes of T to double, the
  // second brings fractions back, where 2.75 becomes 2 for an integral T and stays 2.75 for
  // double.
  EXPECT_EQ(elementsOf(Matrix<double>(matrixFrom(S::convertible()))), S::asDoubles());
  EXPECT_EQ(elementsOf(Matrix<T>(matrixFrom(S::doubles()))), S::fromDoubles());
}

TEST(NegationTest, FlipsTheSignOfAFloatingPointZero) {
  // 0.0 and -0.0 compare equal, so an equality check could not see this; the sign bit is read
  // instead. Negating by subtracting from zero would fail the first expectation, because 0.0 - 0.0
  // is +0.0.
  const Matrix<double> negated = -Matrix<double>{{0.0, -0.0}};
  EXPECT_TRUE(std::signbit(negated.get(1, 1)));
  EXPECT_FALSE(std::signbit(negated.get(1, 2)));
}

}  // namespace
