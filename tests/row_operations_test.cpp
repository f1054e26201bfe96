// Row operations on every implementation: results, untouched rows, row checks and 32-bit
// wrap-around.
#include <gtest/gtest.h>
#include <matrix/Matrix.h>

#include <climits>
#include <initializer_list>

#include "support/matrix_implementations.h"
#include "support/matrix_test_common.h"

namespace {

using matrix_test::ElementRows;
using matrix_test::elementsOf;
using Call = matrix_test::RowCall<int>;

// More columns than rows, so a column loop bounded by the row count misses the last column.
const Matrix<int> threeByFour{{1, 2, 3, 4}, {5, 6, 7, 8}, {-9, 10, -11, 12}};

// A call made on a fresh matrix of the implementation under test, and every element it leaves.
struct ResultCase {
  Call call;
  ElementRows expected;
};

class RowOperationsTest : public matrix_test::ImplementationTest {
 protected:
  static void expectResults(const Matrix<int>& start, std::initializer_list<ResultCase> cases) {
    for (const ResultCase& c : cases) {
      SCOPED_TRACE(c.call.text());
      const auto m = make(start);
      c.call.applyTo(*m);
      EXPECT_EQ(elementsOf(*m), c.expected);
    }
  }
};

MATRIX_INSTANTIATE_FOR_IMPLEMENTATIONS(RowOperationsTest);

TEST_P(RowOperationsTest, ChangeOnlyTheirTargetRows) {
  expectResults(threeByFour,
                {
                    {Call::swap(1, 3), {{-9, 10, -11, 12}, {5, 6, 7, 8}, {1, 2, 3, 4}}},
                    {Call::swap(3, 2), {{1, 2, 3, 4}, {-9, 10, -11, 12}, {5, 6, 7, 8}}},
                    // both reads come before the writes
                    {Call::swap(2, 2), {{1, 2, 3, 4}, {5, 6, 7, 8}, {-9, 10, -11, 12}}},
                    {Call::multiply(2, 5), {{1, 2, 3, 4}, {25, 30, 35, 40}, {-9, 10, -11, 12}}},
                    {Call::multiply(3, -1), {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, -10, 11, -12}}},
                    {Call::multiply(1, 0), {{0, 0, 0, 0}, {5, 6, 7, 8}, {-9, 10, -11, 12}}},
                    {Call::multiply(3, 1), {{1, 2, 3, 4}, {5, 6, 7, 8}, {-9, 10, -11, 12}}},
                    {Call::add(3, 1, -3), {{1, 2, 3, 4}, {5, 6, 7, 8}, {-12, 4, -20, 0}}},
                    {Call::add(1, 2, 2), {{11, 14, 17, 20}, {5, 6, 7, 8}, {-9, 10, -11, 12}}},
                    {Call::add(2, 3, 0), {{1, 2, 3, 4}, {5, 6, 7, 8}, {-9, 10, -11, 12}}},
                    // the row is read before it is written: 1 + 2 times itself
                    {Call::add(2, 2, 2), {{1, 2, 3, 4}, {15, 18, 21, 24}, {-9, 10, -11, 12}}},
                    {Call::add(3, 3, -1), {{1, 2, 3, 4}, {5, 6, 7, 8}, {0, 0, 0, 0}}},
                });
}

TEST_P(RowOperationsTest, RejectRowsOutOfRangeWithoutChangingAnything) {
  const Call cases[] = {
      Call::swap(0, 1),
      Call::swap(1, 0),
      Call::swap(-1, 2),
      Call::swap(2, -1),
      Call::swap(4, 1),
      Call::swap(3, 4),
      Call::swap(INT_MIN, 1),
      Call::swap(1, INT_MAX),
      Call::multiply(0, 2),
      Call::multiply(-2, 2),
      Call::multiply(4, 2),
      Call::multiply(4, 1),  // a factor that would change nothing is still checked
      Call::add(0, 1, 1),
      Call::add(1, 0, 1),
      Call::add(-1, 1, 1),
      Call::add(1, -1, 1),
      Call::add(4, 1, 1),
      Call::add(1, 4, 1),
      Call::add(4, 4, 0),
  };
  for (const Call& call : cases) {
    SCOPED_TRACE(call.text());
    const auto m = make(threeByFour);
    EXPECT_MATRIX_EXCEPTION(call.applyTo(*m), call.oobText());
    EXPECT_EQ(elementsOf(*m), elementsOf(threeByFour));
  }
}

TEST_P(RowOperationsTest, MatrixWithoutRowsRejectsEveryRow) {
  for (const int row : {0, 1, 2, -1}) {
    for (const Call& call :
         {Call::swap(row, row), Call::multiply(row, 2), Call::add(row, row, 1)}) {
      SCOPED_TRACE(call.text());
      const auto m = make(Matrix<int>(0, 3));
      EXPECT_MATRIX_EXCEPTION(call.applyTo(*m), call.oobText());
      EXPECT_EQ(m->getRows(), 0);
      EXPECT_EQ(m->getCols(), 3);
    }
  }
}

TEST_P(RowOperationsTest, MatrixWithoutColumnsAcceptsValidRowsAndStaysEmpty) {
  const auto m = make(Matrix<int>(2, 0));
  for (const Call& call : {Call::swap(1, 2), Call::multiply(2, 7), Call::add(1, 2, 3)}) {
    SCOPED_TRACE(call.text());
    call.applyTo(*m);
    EXPECT_EQ(elementsOf(*m), (ElementRows{{}, {}}));
  }
  for (const Call& call : {Call::swap(1, 3), Call::multiply(0, 7), Call::add(3, 1, 3)}) {
    SCOPED_TRACE(call.text());
    EXPECT_MATRIX_EXCEPTION(call.applyTo(*m), call.oobText());
    EXPECT_EQ(elementsOf(*m), (ElementRows{{}, {}}));
  }
}

// Overflow must wrap modulo 2^32 without undefined behaviour, so the sanitizer build stays quiet.
TEST_P(RowOperationsTest, ArithmeticWrapsInThirtyTwoBits) {
  expectResults(Matrix<int>{{INT_MAX, INT_MIN, 1}, {INT_MIN, -1, INT_MAX}},
                {
                    // INT_MAX gives -2, INT_MIN gives 0
                    {Call::multiply(1, 2), {{-2, 0, 2}, {INT_MIN, -1, INT_MAX}}},
                    // INT_MIN stays INT_MIN
                    {Call::multiply(2, -1), {{INT_MAX, INT_MIN, 1}, {INT_MIN, 1, -INT_MAX}}},
                    // INT_MAX + INT_MIN, INT_MIN + -1, 1 + INT_MAX
                    {Call::add(1, 2, 1), {{-1, INT_MAX, INT_MIN}, {INT_MIN, -1, INT_MAX}}},
                    // the product wraps before the sum
                    {Call::add(2, 1, INT_MIN), {{INT_MAX, INT_MIN, 1}, {0, -1, -1}}},
                    // (1 + INT_MAX) times the row
                    {Call::add(1, 1, INT_MAX), {{INT_MIN, 0, INT_MIN}, {INT_MIN, -1, INT_MAX}}},
                });
}

}  // namespace
