// Identity and the free functions of namespace matrix: trace, power, sum, frobeniusNorm, toVector,
// transform, forEach, hadamard and approxEquals, on every implementation of the interface.
#include <gtest/gtest.h>
#include <matrix/Matrix.h>
#include <matrix/Views.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "support/matrix_implementations.h"
#include "support/matrix_test_common.h"
#include "support/matrix_test_doubles.h"

namespace {

using matrix_test::describe;
using matrix_test::ElementRowsOf;
using matrix_test::elementsOf;
using matrix_test::thrownBy;

// The identity built element by element, independently of Matrix::identity.
Matrix<int> identityOf(int size) {
  Matrix<int> m(size, size);
  for (int i = 1; i <= size; ++i) m.set(i, i, 1);
  return m;
}

using TraceAndPowerTest = matrix_test::ImplementationTest;
using ElementWiseFunctionsTest = matrix_test::ImplementationTest;
MATRIX_INSTANTIATE_FOR_IMPLEMENTATIONS(TraceAndPowerTest);
MATRIX_INSTANTIATE_FOR_IMPLEMENTATIONS(ElementWiseFunctionsTest);

TEST(IdentityTest, OnesOnTheDiagonal) {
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
  EXPECT_EQ(thrownBy([] { static_cast<void>(Matrix<int>::identity(INT_MAX)); }),
            thrownBy([] { static_cast<void>(Matrix<int>(INT_MAX, INT_MAX)); }));
}

TEST_P(TraceAndPowerTest, TraceSumsTheDiagonal) {
  struct Case {
    const char* name;
    Matrix<int> operand;
    int expected;
  };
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
    EXPECT_EQ(matrix::trace(*m), c.expected);
    EXPECT_EQ(describe(*m), describe(c.operand));
  }
}

TEST_P(TraceAndPowerTest, TraceRefusesANonSquareMatrix) {
  for (const Matrix<int>& operand : {Matrix<int>(2, 3), Matrix<int>(3, 2), Matrix<int>(0, 1)}) {
    SCOPED_TRACE(describe(operand));
    const auto m = make(operand);
    EXPECT_MATRIX_EXCEPTION(matrix::trace(*m), "trace: not square");
  }
}

TEST_P(TraceAndPowerTest, PowerEqualsRepeatedMultiplication) {
  const Matrix<int> operands[] = {
      {{7}},
      {{0, 1}, {1, 1}},
      {{1, 2, 0}, {-1, 3, 1}, {2, 0, 1}},  // wraps from about the 20th power on
      Matrix<int>(0, 0),
  };
  for (const Matrix<int>& operand : operands) {
    const auto m = make(operand);
    Matrix<int> expected = identityOf(operand.getRows());
    for (int exponent = 0; exponent <= 40; ++exponent) {
      SCOPED_TRACE(testing::Message() << describe(operand) << " to the power " << exponent);
      EXPECT_EQ(describe(matrix::power(*m, exponent)), describe(expected));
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
    EXPECT_EQ(describe(matrix::power(*m, c.exponent)), describe(c.expected));
  }
}

TEST_P(TraceAndPowerTest, PowerRefusesTheExponentThenTheShape) {
  struct Case {
    Matrix<int> base;
    int exponent;
    const char* text;
  };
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
    EXPECT_MATRIX_EXCEPTION(matrix::power(*m, c.exponent), c.text);
    EXPECT_EQ(describe(*m), describe(c.base));
  }
}

// Logs each call of its multiply, "m * m" when the other operand is itself and "m * other"
// otherwise, and multiplies as Matrix does.
class MultiplyLoggingMatrix : public Matrix<int> {
 public:
  explicit MultiplyLoggingMatrix(const Matrix<int>& values) : Matrix<int>(values) {}
  using Matrix<int>::operator=;

  Matrix<int> multiply(const Matrix<int>& other) const override {
    calls.push_back(&other == this ? "m * m" : "m * other");
    return Matrix<int>::multiply(other);
  }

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
    EXPECT_EQ(describe(matrix::power(m, c.exponent)),
              describe(Matrix<int>{{1, c.exponent}, {0, 1}}));
    EXPECT_EQ(m.calls, c.calls);
  }
}

TEST_P(ElementWiseFunctionsTest, SumNormAndElementsRowByRow) {
  struct Case {
    Matrix<int> values;
    int sum;
    double norm;
  };
  const Case cases[] = {
      {{{1, 2}, {3, 4}}, 10, std::sqrt(30.0)},
      {{{3, 4}}, 7, 5.0},
      {{{INT_MAX, 1}, {0, 0}}, INT_MIN, std::sqrt(2147483647.0 * 2147483647.0 + 1.0)},
      {{{INT_MIN}}, INT_MIN, 2147483648.0},  // the square is exact in double
      {Matrix<int>(0, 3), 0, 0.0},
      {Matrix<int>(2, 0), 0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(describe(c.values));
    const auto m = make(c.values);
    EXPECT_EQ(matrix::sum(*m), c.sum);
    EXPECT_DOUBLE_EQ(matrix::frobeniusNorm(*m), c.norm);
    std::vector<int> expected;
    for (const std::vector<int>& row : elementsOf(c.values)) {
      expected.insert(expected.end(), row.begin(), row.end());
    }
    EXPECT_EQ(matrix::toVector(*m), expected);
    EXPECT_EQ(describe(*m), describe(c.values));
  }
}

// An override may report a negative count, which no loop enters: no element, and nothing is
// reserved from the count.
TEST(ElementWiseFunctionsTest, ANegativeCountGivesNoElements) {
  class NegativeRows : public Matrix<int> {
   public:
    NegativeRows() : Matrix<int>(0, 2) {}
    using Matrix<int>::operator=;
    int getRows() const override { return -1; }
  };
  const NegativeRows m;
  EXPECT_EQ(matrix::toVector(m), std::vector<int>{});
  EXPECT_EQ(matrix::sum(m), 0);
  matrix::forEach(m, [](int, int, int) { ADD_FAILURE() << "no element to visit"; });
}

TEST_P(ElementWiseFunctionsTest, TransformAndForEachVisitEveryElementRowByRow) {
  const Matrix<int> values{{1, -2, 3}, {4, 5, INT_MAX}};
  const auto m = make(values);
  EXPECT_EQ(describe(matrix::transform(*m, [](int v) { return 2 * (v % 1000) + 1; })),
            "2 x 3 {{3, -3, 7}, {9, 11, 1295}}");
  const Matrix<double> halves = matrix::transform(*m, [](int v) { return v / 2.0; });
  EXPECT_EQ(elementsOf(halves), (ElementRowsOf<double>{{0.5, -1, 1.5}, {2, 2.5, INT_MAX / 2.0}}));
  std::vector<std::string> visits;
  matrix::forEach(*m, [&](int row, int col, int value) {
    visits.push_back(std::to_string(row) + "," + std::to_string(col) + ":" + std::to_string(value));
  });
  EXPECT_EQ(visits, (std::vector<std::string>{"1,1:1", "1,2:-2", "1,3:3", "2,1:4", "2,2:5",
                                              "2,3:2147483647"}));
  EXPECT_EQ(describe(*m), describe(values));
  const auto empty = make(Matrix<int>(0, 2));
  EXPECT_EQ(describe(matrix::transform(*empty, [](int v) { return v; })), "0 x 2 {}");
  matrix::forEach(*empty, [](int, int, int) { ADD_FAILURE() << "no element to visit"; });
}

// The function given to transform or forEach is code of the caller's that may write or resize
// the matrix it reads. Runs one walk over m whose function records each value it is given, and
// at the value at calls change(m); gives the values seen, then what transform returned (its
// elements the values plus 100) or what either threw.
enum class Walk { transform, forEach };

std::string walkChanging(Walk walk, Matrix<int>& m, int at,
                         const std::function<void(Matrix<int>&)>& change) {
  std::string seen = "saw";
  const auto visit = [&](int value) {
    seen += " " + std::to_string(value);
    if (value == at) change(m);
  };
  std::string result;
  const std::string thrown = thrownBy([&] {
    if (walk == Walk::transform) {
      result = "; returned " + describe(matrix::transform(m, [&](int v) {
                 visit(v);
                 return v + 100;
               }));
    } else {
      matrix::forEach(m, [&](int, int, int v) { visit(v); });
    }
  });
  return seen + (thrown.empty() ? result : "; threw " + thrown);
}

using ElementWiseReshapeTest = matrix_test::ImplementationTest;
MATRIX_INSTANTIATE_FOR_RESHAPABLE(ElementWiseReshapeTest);

// A new shape, in either count, either way, is refused at the next test of the bound it changed,
// and nothing more is read: a new column count at once, a new row count made at a row's last
// element at the tests that end the row's loop and the walk.
TEST_P(ElementWiseReshapeTest, AFunctionThatChangesTheShapeStopsTheWalk) {
  struct Case {
    const char* name;
    int at;
    int rows;
    int cols;
    const char* seen;
  };
  const Case cases[] = {
      {"fewer columns at the first element", 1, 2, 2, "saw 1"},
      {"more columns at the first element", 1, 2, 4, "saw 1"},
      {"fewer columns at the last element", 6, 2, 2, "saw 1 2 3 4 5 6"},
      {"more columns at the last element", 6, 2, 4, "saw 1 2 3 4 5 6"},
      {"fewer rows at the end of the first row", 3, 1, 3, "saw 1 2 3"},
      {"more rows at the end of the first row", 3, 3, 3, "saw 1 2 3"},
      {"fewer rows at the last element", 6, 1, 3, "saw 1 2 3 4 5 6"},
      {"more rows at the last element", 6, 3, 3, "saw 1 2 3 4 5 6"},
      {"more rows and fewer columns at the first element", 1, 3, 2, "saw 1"},
  };
  const Matrix<int> values{{1, 2, 3}, {4, 5, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto resize = [&](Matrix<int>& m) { m.resize(c.rows, c.cols); };
    const auto forTransform = make(values);
    EXPECT_EQ(walkChanging(Walk::transform, *forTransform, c.at, resize),
              std::string(c.seen) + "; threw MatrixException: transform: the matrix changed shape");
    const auto forForEach = make(values);
    EXPECT_EQ(walkChanging(Walk::forEach, *forForEach, c.at, resize),
              std::string(c.seen) + "; threw MatrixException: forEach: the matrix changed shape");
  }
}

// A new row count made inside a row. An exact matrix's shape is compared after every call of the
// function, so the walk stops at once. Any other matrix is asked for its row count only at the
// tests of the row loop, so the rest of the row is read first, through get, which refuses a row
// that is gone.
TEST_P(ElementWiseReshapeTest, ANewRowCountInsideARowIsSeenAtOnceOnAnExactMatrix) {
  struct Outcome {
    const char* seen;
    const char* thrown;  // nullptr: the walk's own text
  };
  struct Case {
    const char* name;
    int at;
    int rows;
    Outcome exact;
    Outcome throughCalls;
  };
  const Case cases[] = {
      {"more rows at the first element", 1, 3, {"saw 1", nullptr}, {"saw 1 0 0", nullptr}},
      {"fewer rows inside the first row", 2, 1, {"saw 1 2", nullptr}, {"saw 1 2 0", nullptr}},
      {"fewer rows inside the last row",
       4,
       1,
       {"saw 1 2 3 4", nullptr},
       {"saw 1 2 3 4", "get: OOB row"}},
  };
  const Matrix<int> values{{1, 2, 3}, {4, 5, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome& outcome =
        GetParam().kind == matrix_test::Implementation::Kind::Exact ? c.exact : c.throughCalls;
    const auto expected = [&](const char* walkText) {
      return std::string(outcome.seen) +
             "; threw MatrixException: " + (outcome.thrown != nullptr ? outcome.thrown : walkText);
    };
    const auto resize = [&](Matrix<int>& m) { m.resize(c.rows, 3); };
    const auto forTransform = make(values);
    EXPECT_EQ(walkChanging(Walk::transform, *forTransform, c.at, resize),
              expected("transform: the matrix changed shape"));
    const auto forForEach = make(values);
    EXPECT_EQ(walkChanging(Walk::forEach, *forForEach, c.at, resize),
              expected("forEach: the matrix changed shape"));
  }
}

// Writing elements, resizing to the same shape (which leaves every element 0) or assigning a
// matrix of the same shape is no change of shape: the walk goes on and reads what is there.
TEST_P(ElementWiseReshapeTest, AFunctionThatKeepsTheShapeReadsWhatItLeaves) {
  struct Case {
    const char* name;
    int at;
    std::function<void(Matrix<int>&)> change;
    const char* seen;
    const char* transformed;
  };
  const Case cases[] = {
      {"writing ahead", 1, [](Matrix<int>& m) { m.set(2, 3, 40); }, "saw 1 2 3 4 5 40",
       "2 x 3 {{101, 102, 103}, {104, 105, 140}}"},
      {"resizing to the same shape", 2, [](Matrix<int>& m) { m.resize(2, 3); }, "saw 1 2 0 0 0 0",
       "2 x 3 {{101, 102, 100}, {100, 100, 100}}"},
      {"assigning a matrix of the same shape", 2,
       [](Matrix<int>& m) {
         m = Matrix<int>{{7, 8, 9}, {10, 11, 12}};
       },
       "saw 1 2 9 10 11 12", "2 x 3 {{101, 102, 109}, {110, 111, 112}}"},
  };
  const Matrix<int> values{{1, 2, 3}, {4, 5, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto forTransform = make(values);
    EXPECT_EQ(walkChanging(Walk::transform, *forTransform, c.at, c.change),
              std::string(c.seen) + "; returned " + c.transformed);
    const auto forForEach = make(values);
    EXPECT_EQ(walkChanging(Walk::forEach, *forForEach, c.at, c.change), c.seen);
  }
}

TEST_P(ElementWiseFunctionsTest, HadamardMultipliesElementsOfOneShape) {
  struct Case {
    Matrix<int> a;
    Matrix<int> b;
    std::string expected;
  };
  const Case cases[] = {
      {{{1, 2}, {3, 4}}, {{5, 6}, {7, 8}}, "2 x 2 {{5, 12}, {21, 32}}"},
      {{{65536, -1}}, {{65536, INT_MIN}}, "1 x 2 {{0, -2147483648}}"},  // wraps
      {Matrix<int>(0, 2), Matrix<int>(0, 2), "0 x 2 {}"},
      {{{1, 2}}, {{1}, {2}}, "threw MatrixException: hadamard: incompatible matrices"},
      {{{1, 2}}, {{1, 2, 3}}, "threw MatrixException: hadamard: incompatible matrices"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(describe(c.a) + " and " + describe(c.b));
    const auto a = make(c.a);
    const Matrix<int> b = c.b;
    for (const bool operandFirst : {true, false}) {
      std::string result;
      const std::string thrown = thrownBy([&] {
        result = describe(operandFirst ? matrix::hadamard(*a, b) : matrix::hadamard(b, *a));
      });
      EXPECT_EQ(thrown.empty() ? result : "threw " + thrown, c.expected);
    }
    EXPECT_EQ(describe(*a), describe(c.a));
  }
}

// approxEquals on Matrix<double>, exact and through the virtual path.
using DoubleFactory = std::unique_ptr<Matrix<double>> (*)(const Matrix<double>&);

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
      const auto a = implementation.make(c.a);
      EXPECT_EQ(matrix::approxEquals(*a, c.b, c.tolerance), c.expected);
      EXPECT_EQ(matrix::approxEquals(c.b, *a, c.tolerance), c.expected);
    }
  }
  // Views, whose base part is 0 x 0.
  Matrix<double> m{{1, 2}, {3, 4}};
  const TransposedView<double> view(m);
  EXPECT_TRUE(matrix::approxEquals(view, Matrix<double>{{1, 3}, {2.25, 4}}, 0.25));
  EXPECT_FALSE(matrix::approxEquals(view, m, 0.25));
  EXPECT_TRUE(matrix::approxEquals(ReadOnlyBlockView<double>(m, 2, 1, 1, 2), {{3, 4}}, 0));
}

}  // namespace
