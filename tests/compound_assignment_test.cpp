// The compound assignments (+=, -= and *= with a matrix or a scalar): each assigns its result to
// the left operand through that operand's own assignment, on every implementation of the interface.
#include <gtest/gtest.h>
#include <matrix/Matrix.h>

#include <climits>
#include <functional>

#include "support/matrix_implementations.h"
#include "support/matrix_test_common.h"

namespace {

using matrix_test::describe;
using Kind = matrix_test::Implementation::Kind;

using CompoundAssignmentTest = matrix_test::ImplementationTest;
MATRIX_INSTANTIATE_FOR_IMPLEMENTATIONS(CompoundAssignmentTest);

using Compound = std::function<Matrix<int>&(Matrix<int>&, const Matrix<int>&)>;

struct CompoundCase {
  const char* name;
  Compound operation;
  Matrix<int> left;
  Matrix<int> right;  // unused by the scalar forms
  Matrix<int> expected;
};

const Compound plusMatrix = [](Matrix<int>& a, const Matrix<int>& b) -> Matrix<int>& {
  return a += b;
};
const Compound minusMatrix = [](Matrix<int>& a, const Matrix<int>& b) -> Matrix<int>& {
  return a -= b;
};
const Compound timesMatrix = [](Matrix<int>& a, const Matrix<int>& b) -> Matrix<int>& {
  return a *= b;
};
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
    forEachPairing(c.left, c.right, [&](Matrix<int>& left, const Matrix<int>& right) {
      Matrix<int>& returned = c.operation(left, right);
      EXPECT_EQ(&returned, &left);
      EXPECT_EQ(describe(left), describe(c.expected));
      EXPECT_EQ(describe(right), describe(c.right));
    });
  }
}

// The result is computed before anything is assigned, so an operand that is the left matrix
// itself is read whole first.
TEST_P(CompoundAssignmentTest, RightOperandMayBeTheLeftMatrix) {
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
  const Matrix<int> left{{1, 2, 3}, {4, 5, 6}};
  const Matrix<int> right{{1, 0}, {0, 1}, {1, 1}};
  const auto m = make(left);
  if (GetParam().kind == Kind::FixedShape) {
    EXPECT_MATRIX_EXCEPTION(*m *= right, "operator=: incompatible matrices");
    EXPECT_EQ(describe(*m), describe(left));
  } else {
    *m *= right;
    EXPECT_EQ(describe(*m), describe(Matrix<int>{{4, 5}, {10, 11}}));
  }
}

}  // namespace
