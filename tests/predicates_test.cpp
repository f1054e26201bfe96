// Predicates on every implementation: equals, isZero and isIdentity, including empty and non-square
// shapes.
#include <gtest/gtest.h>
#include <matrix/Matrix.h>

#include <climits>

#include "support/matrix_implementations.h"
#include "support/matrix_test_common.h"

namespace {

using PredicatesTest = matrix_test::ImplementationTest;
// A TEST_P body runs only once its suite is instantiated, so this line covers each test below, and
// a new TEST_P on the same fixture needs no registration of its own.
MATRIX_INSTANTIATE_FOR_IMPLEMENTATIONS(PredicatesTest);

TEST_P(PredicatesTest, EqualsNeedsSameShapeAndElements) {
  struct Case {
    const char* name;
    Matrix<int> left;
    Matrix<int> right;
    // Holds for both directions, since the loop below checks left against right and right against
    // left.
    bool expected;
  };
  // Shape has to count apart from the elements: 0x3 and 0x4 both hold no elements, and 1x4 and 2x2
  // both read 1, 2, 3, 4 row by row, yet neither pair is equal. The pairs that differ only at the
  // first or the last position catch a scan that skips an end.
  const Case cases[] = {
      {"0x0 and 0x0", Matrix<int>(0, 0), Matrix<int>(0, 0), true},
      {"0x3 and 0x3", Matrix<int>(0, 3), Matrix<int>(0, 3), true},
      {"0x3 and 0x4", Matrix<int>(0, 3), Matrix<int>(0, 4), false},
      {"3x0 and 4x0", Matrix<int>(3, 0), Matrix<int>(4, 0), false},
      {"0x0 and 1x0", Matrix<int>(0, 0), Matrix<int>(1, 0), false},
      {"2x3 and 3x2 of zeros", Matrix<int>(2, 3), Matrix<int>(3, 2), false},
      {"1x4 and 2x2, same values row by row", {{1, 2, 3, 4}}, {{1, 2}, {3, 4}}, false},
      {"equal 2x3", {{1, -2, 3}, {INT_MIN, 0, INT_MAX}}, {{1, -2, 3}, {INT_MIN, 0, INT_MAX}}, true},
      {"differ at (1, 1)", {{9, -2, 3}, {4, 5, 6}}, {{1, -2, 3}, {4, 5, 6}}, false},
      {"differ at the last position", {{1, -2, 3}, {4, 5, 6}}, {{1, -2, 3}, {4, 5, 7}}, false},
      {"differ only in sign", {{1, -2}}, {{1, 2}}, false},
      {"INT_MIN and INT_MAX", {{INT_MIN}}, {{INT_MAX}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The callback sees only the Matrix<int> interface, so the expected result depends on shape
    // and values and not on which implementation stands on either side.
    forEachPairing(c.left, c.right, [&](const Matrix<int>& left, const Matrix<int>& right) {
      EXPECT_EQ(left.equals(right), c.expected);
      EXPECT_EQ(right.equals(left), c.expected);
    });
  }
}

TEST_P(PredicatesTest, EqualsItselfAndItsCopyUntilOneChanges) {
  const auto original = make(Matrix<int>{{1, 2, 3}, {4, -5, 6}});
  const auto copy = make(*original);
  EXPECT_TRUE(original->equals(*original));
  EXPECT_TRUE(original->equals(*copy));
  EXPECT_TRUE(copy->equals(*original));

  // Positions count from 1, so (2, 3) is the last element of this 2x3 matrix and turns 6 into 7.
  // The const on copy covers the handle, not the matrix behind it.
  copy->set(2, 3, 7);
  EXPECT_TRUE(copy->equals(*copy));
  // Fails if the two share storage, because the write would then show up in both and they would
  // still compare equal.
  EXPECT_FALSE(original->equals(*copy));
  EXPECT_FALSE(copy->equals(*original));
}

// An identity has a 1 at every diagonal position and 0 elsewhere; 0 x 0 is the identity of size 0,
// and a zero matrix is none.
TEST_P(PredicatesTest, IsZeroAndIsIdentity) {
  struct Case {
    const char* name;
    Matrix<int> matrix;
    // The two flags are positional in the rows below, and swapping them still compiles.
    bool zero;
    bool identity;
  };
  // With no elements, 0x1 and 3x0 count as zero, but not being square they are no identity; only
  // 0x0 is both. The 2x3 case has ones exactly on its diagonal and still fails on shape. Single
  // stray values such as 5 at (3, 1) or -5 at (1, 3) check both sides of the diagonal.
  const Case cases[] = {
      {"0x0", Matrix<int>(0, 0), true, true},
      {"0x1", Matrix<int>(0, 1), true, false},
      {"3x0", Matrix<int>(3, 0), true, false},
      {"1x1 of 0", {{0}}, true, false},
      {"1x1 of 1", {{1}}, false, true},
      {"1x1 of 2", {{2}}, false, false},
      {"1x1 of -1", {{-1}}, false, false},
      {"1x1 of INT_MIN", {{INT_MIN}}, false, false},
      {"2x2 identity", {{1, 0}, {0, 1}}, false, true},
      {"2x2 with a 0 on the diagonal", {{1, 0}, {0, 0}}, false, false},
      {"2x2 of zeros", {{0, 0}, {0, 0}}, true, false},
      {"2x2 with 1 above the diagonal", {{1, 1}, {0, 1}}, false, false},
      {"2x2 with 2 on the diagonal", {{2, 0}, {0, 1}}, false, false},
      {"2x2 with -1 on the diagonal", {{-1, 0}, {0, 1}}, false, false},
      {"2x2 with -1 below the diagonal", {{0, 0}, {-1, 0}}, false, false},
      {"2x2 with 1 only at the end", {{0, 0}, {0, 1}}, false, false},
      {"3x3 identity", {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, false, true},
      {"3x3 diagonal 1, 0, 1", {{1, 0, 0}, {0, 0, 0}, {0, 0, 1}}, false, false},
      {"3x3 identity but (3, 1)", {{1, 0, 0}, {0, 1, 0}, {5, 0, 1}}, false, false},
      {"3x3 identity but (1, 3)", {{1, 0, -5}, {0, 1, 0}, {0, 0, 1}}, false, false},
      {"3x3 zeros but the last, negative", {{0, 0, 0}, {0, 0, 0}, {0, 0, -7}}, false, false},
      {"1x2 of zeros", Matrix<int>(1, 2), true, false},
      {"2x3 with ones on its diagonal", {{1, 0, 0}, {0, 1, 0}}, false, false},
      {"3x2 of zeros", Matrix<int>(3, 2), true, false},
  };
  for (const Case& c : cases) {
    // EXPECT_EQ carries on after a failure, so the case name in the trace tells which row failed.
    SCOPED_TRACE(c.name);
    const auto m = make(c.matrix);
    EXPECT_EQ(m->isZero(), c.zero);
    EXPECT_EQ(m->isIdentity(), c.identity);
  }
}

}  // namespace
