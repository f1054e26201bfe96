// Row operations: results, untouched rows, row checks and 32-bit wrap-around.
#include <gtest/gtest.h>
#include <matrix/Matrix.h>

#include <climits>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "matrix_test_helpers.h"

namespace {

using matrix_test::elementsOf;
using matrix_test::makeMatrix;
using Rows = std::vector<std::vector<int>>;
using Operation = std::function<void(Matrix<int>&)>;

// More columns than rows, so a column loop bounded by the row count misses the last column.
Matrix<int> threeByFour() { return makeMatrix({{1, 2, 3, 4}, {5, 6, 7, 8}, {-9, 10, -11, 12}}); }

// An operation applied to a fresh copy of a start matrix, and every element it must leave.
struct ResultCase {
  const char* name;
  Operation operation;
  Rows expected;
};

template <std::size_t N>
void expectResults(const Matrix<int>& start, const ResultCase (&cases)[N]) {
  for (const ResultCase& c : cases) {
    SCOPED_TRACE(c.name);
    Matrix<int> m = start;
    c.operation(m);
    EXPECT_EQ(elementsOf(m), c.expected);
  }
}

TEST(RowOperationsTest, ChangeOnlyTheirTargetRows) {
  const ResultCase cases[] = {
      {"rowSwap(1, 3)",
       [](Matrix<int>& m) { m.rowSwap(1, 3); },
       {{-9, 10, -11, 12}, {5, 6, 7, 8}, {1, 2, 3, 4}}},
      {"rowSwap(3, 2)",
       [](Matrix<int>& m) { m.rowSwap(3, 2); },
       {{1, 2, 3, 4}, {-9, 10, -11, 12}, {5, 6, 7, 8}}},
      {"rowSwap(2, 2)",  // both reads come before the writes
       [](Matrix<int>& m) { m.rowSwap(2, 2); },
       {{1, 2, 3, 4}, {5, 6, 7, 8}, {-9, 10, -11, 12}}},
      {"rowMultiply(2, 5)",
       [](Matrix<int>& m) { m.rowMultiply(2, 5); },
       {{1, 2, 3, 4}, {25, 30, 35, 40}, {-9, 10, -11, 12}}},
      {"rowMultiply(3, -1)",
       [](Matrix<int>& m) { m.rowMultiply(3, -1); },
       {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, -10, 11, -12}}},
      {"rowMultiply(1, 0)",
       [](Matrix<int>& m) { m.rowMultiply(1, 0); },
       {{0, 0, 0, 0}, {5, 6, 7, 8}, {-9, 10, -11, 12}}},
      {"rowMultiply(3, 1)",
       [](Matrix<int>& m) { m.rowMultiply(3, 1); },
       {{1, 2, 3, 4}, {5, 6, 7, 8}, {-9, 10, -11, 12}}},
      {"rowAdd(3, 1, -3)",
       [](Matrix<int>& m) { m.rowAdd(3, 1, -3); },
       {{1, 2, 3, 4}, {5, 6, 7, 8}, {-12, 4, -20, 0}}},
      {"rowAdd(1, 2, 2)",
       [](Matrix<int>& m) { m.rowAdd(1, 2, 2); },
       {{11, 14, 17, 20}, {5, 6, 7, 8}, {-9, 10, -11, 12}}},
      {"rowAdd(2, 3, 0)",
       [](Matrix<int>& m) { m.rowAdd(2, 3, 0); },
       {{1, 2, 3, 4}, {5, 6, 7, 8}, {-9, 10, -11, 12}}},
      {"rowAdd(2, 2, 2)",  // the row is read before it is written: 1 + 2 times itself
       [](Matrix<int>& m) { m.rowAdd(2, 2, 2); },
       {{1, 2, 3, 4}, {15, 18, 21, 24}, {-9, 10, -11, 12}}},
      {"rowAdd(3, 3, -1)",
       [](Matrix<int>& m) { m.rowAdd(3, 3, -1); },
       {{1, 2, 3, 4}, {5, 6, 7, 8}, {0, 0, 0, 0}}},
  };
  expectResults(threeByFour(), cases);
}

TEST(RowOperationsTest, RejectRowsOutOfRangeWithoutChangingAnything) {
  struct Case {
    const char* name;
    Operation operation;
    const char* text;
  };
  const Case cases[] = {
      {"rowSwap(0, 1)", [](Matrix<int>& m) { m.rowSwap(0, 1); }, "rowSwap: OOB row"},
      {"rowSwap(1, 0)", [](Matrix<int>& m) { m.rowSwap(1, 0); }, "rowSwap: OOB row"},
      {"rowSwap(-1, 2)", [](Matrix<int>& m) { m.rowSwap(-1, 2); }, "rowSwap: OOB row"},
      {"rowSwap(2, -1)", [](Matrix<int>& m) { m.rowSwap(2, -1); }, "rowSwap: OOB row"},
      {"rowSwap(4, 1)", [](Matrix<int>& m) { m.rowSwap(4, 1); }, "rowSwap: OOB row"},
      {"rowSwap(3, 4)", [](Matrix<int>& m) { m.rowSwap(3, 4); }, "rowSwap: OOB row"},
      {"rowSwap(INT_MIN, 1)", [](Matrix<int>& m) { m.rowSwap(INT_MIN, 1); }, "rowSwap: OOB row"},
      {"rowSwap(1, INT_MAX)", [](Matrix<int>& m) { m.rowSwap(1, INT_MAX); }, "rowSwap: OOB row"},
      {"rowMultiply(0, 2)", [](Matrix<int>& m) { m.rowMultiply(0, 2); }, "rowMultiply: OOB row"},
      {"rowMultiply(-2, 2)", [](Matrix<int>& m) { m.rowMultiply(-2, 2); }, "rowMultiply: OOB row"},
      {"rowMultiply(4, 2)", [](Matrix<int>& m) { m.rowMultiply(4, 2); }, "rowMultiply: OOB row"},
      {"rowMultiply(4, 1)",  // a factor that would change nothing is still checked
       [](Matrix<int>& m) { m.rowMultiply(4, 1); }, "rowMultiply: OOB row"},
      {"rowAdd(0, 1, 1)", [](Matrix<int>& m) { m.rowAdd(0, 1, 1); }, "rowAdd: OOB row"},
      {"rowAdd(1, 0, 1)", [](Matrix<int>& m) { m.rowAdd(1, 0, 1); }, "rowAdd: OOB row"},
      {"rowAdd(-1, 1, 1)", [](Matrix<int>& m) { m.rowAdd(-1, 1, 1); }, "rowAdd: OOB row"},
      {"rowAdd(1, -1, 1)", [](Matrix<int>& m) { m.rowAdd(1, -1, 1); }, "rowAdd: OOB row"},
      {"rowAdd(4, 1, 1)", [](Matrix<int>& m) { m.rowAdd(4, 1, 1); }, "rowAdd: OOB row"},
      {"rowAdd(1, 4, 1)", [](Matrix<int>& m) { m.rowAdd(1, 4, 1); }, "rowAdd: OOB row"},
      {"rowAdd(4, 4, 0)", [](Matrix<int>& m) { m.rowAdd(4, 4, 0); }, "rowAdd: OOB row"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Matrix<int> m = threeByFour();
    EXPECT_MATRIX_EXCEPTION(c.operation(m), c.text);
    EXPECT_EQ(elementsOf(m), elementsOf(threeByFour()));
  }
}

TEST(RowOperationsTest, MatrixWithoutRowsRejectsEveryRow) {
  for (const int row : {0, 1, 2, -1}) {
    SCOPED_TRACE("row " + std::to_string(row));
    Matrix<int> m(0, 3);
    EXPECT_MATRIX_EXCEPTION(m.rowSwap(row, row), "rowSwap: OOB row");
    EXPECT_MATRIX_EXCEPTION(m.rowMultiply(row, 2), "rowMultiply: OOB row");
    EXPECT_MATRIX_EXCEPTION(m.rowAdd(row, row, 1), "rowAdd: OOB row");
    EXPECT_EQ(m.getRows(), 0);
    EXPECT_EQ(m.getCols(), 3);
  }
}

// With the empty shape known at compile time, g++ 12 at -O3 fails to prove that the loops over
// no columns never run, and warns about their accesses to the empty array.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#endif
TEST(RowOperationsTest, MatrixWithoutColumnsAcceptsValidRowsAndStaysEmpty) {
  Matrix<int> m(2, 0);
  m.rowSwap(1, 2);
  m.rowMultiply(2, 7);
  m.rowAdd(1, 2, 3);
  EXPECT_EQ(elementsOf(m), (Rows{{}, {}}));

  EXPECT_MATRIX_EXCEPTION(m.rowSwap(1, 3), "rowSwap: OOB row");
  EXPECT_MATRIX_EXCEPTION(m.rowMultiply(0, 7), "rowMultiply: OOB row");
  EXPECT_MATRIX_EXCEPTION(m.rowAdd(3, 1, 3), "rowAdd: OOB row");
  EXPECT_EQ(elementsOf(m), (Rows{{}, {}}));
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

// Overflow must wrap modulo 2^32 without undefined behaviour, so the sanitizer build stays quiet.
TEST(RowOperationsTest, ArithmeticWrapsInThirtyTwoBits) {
  const ResultCase cases[] = {
      {"rowMultiply(1, 2): INT_MAX gives -2, INT_MIN gives 0",
       [](Matrix<int>& m) { m.rowMultiply(1, 2); },
       {{-2, 0, 2}, {INT_MIN, -1, INT_MAX}}},
      {"rowMultiply(2, -1): INT_MIN stays INT_MIN",
       [](Matrix<int>& m) { m.rowMultiply(2, -1); },
       {{INT_MAX, INT_MIN, 1}, {INT_MIN, 1, -INT_MAX}}},
      {"rowAdd(1, 2, 1): INT_MAX + INT_MIN, INT_MIN + -1, 1 + INT_MAX",
       [](Matrix<int>& m) { m.rowAdd(1, 2, 1); },
       {{-1, INT_MAX, INT_MIN}, {INT_MIN, -1, INT_MAX}}},
      {"rowAdd(2, 1, INT_MIN): the product wraps before the sum",
       [](Matrix<int>& m) { m.rowAdd(2, 1, INT_MIN); },
       {{INT_MAX, INT_MIN, 1}, {0, -1, -1}}},
      {"rowAdd(1, 1, INT_MAX): (1 + INT_MAX) times the row",
       [](Matrix<int>& m) { m.rowAdd(1, 1, INT_MAX); },
       {{INT_MIN, 0, INT_MIN}, {INT_MIN, -1, INT_MAX}}},
  };
  expectResults(makeMatrix({{INT_MAX, INT_MIN, 1}, {INT_MIN, -1, INT_MAX}}), cases);
}

}  // namespace
