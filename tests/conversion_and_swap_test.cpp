// Conversions, from a matrix of another element type and from a vector of values, and the free
// swap, on every implementation of the interface.
#include <gtest/gtest.h>
#include <matrix/Matrix.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <iterator>
#include <limits>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "support/matrix_implementations.h"
#include "support/matrix_test_common.h"
#include "support/matrix_test_doubles.h"

namespace {

using matrix_test::describe;
using matrix_test::ElementRowsOf;
using matrix_test::elementsOf;
using matrix_test::thrownBy;
using Kind = matrix_test::Implementation::Kind;

using ConversionAndSwapTest = matrix_test::ImplementationTest;
MATRIX_INSTANTIATE_FOR_IMPLEMENTATIONS(ConversionAndSwapTest);

// The two assertions together allow direct initialization only: Matrix<double> x(m) compiles for a
// Matrix<int> m, while Matrix<double> x = m does not.
static_assert(std::is_constructible_v<Matrix<double>, const Matrix<int>&>);
static_assert(!std::is_convertible_v<const Matrix<int>&, Matrix<double>>,
              "the converting constructor is explicit");

TEST_P(ConversionAndSwapTest, ConvertsEveryElementAsStaticCastDoes) {
  // 300 and the two int limits lie outside std::int8_t, so the narrowing conversion below has
  // something to cut off, while double and long long hold all six values exactly.
  const Matrix<int> values{{1, -2, 300}, {INT_MAX, INT_MIN, 0}};
  const auto m = make(values);
  EXPECT_EQ(elementsOf(Matrix<double>(*m)),
            (ElementRowsOf<double>{{1, -2, 300}, {2147483647.0, -2147483648.0, 0}}));
  EXPECT_EQ(elementsOf(Matrix<long long>(*m)),
            (ElementRowsOf<long long>{{1, -2, 300}, {INT_MAX, INT_MIN, 0}}));
  // 300 - 256 = 44; INT_MAX ends in eight one bits, which read as -1, and INT_MIN in eight zero
  // bits.
  EXPECT_EQ(elementsOf(Matrix<std::int8_t>(*m)),
            (ElementRowsOf<std::int8_t>{{1, -2, 44}, {-1, 0, 0}}));  // modulo 2^8
  EXPECT_EQ(describe(*m), describe(values));

  // With no rows there are no elements to compare, so the column count is checked on its own.
  const auto empty = make(Matrix<int>(0, 3));
  const Matrix<double> converted(*empty);
  EXPECT_EQ(converted.getRows(), 0);
  EXPECT_EQ(converted.getCols(), 3);
}

TEST(VectorConstructorTest, TakesValuesRowByRowAndRefusesAnotherCount) {
  EXPECT_EQ(describe(Matrix<int>(2, 3, {1, 2, 3, 4, 5, 6})), "2 x 3 {{1, 2, 3}, {4, 5, 6}}");
  // A shape with a 0 in it takes an empty vector and keeps its other dimension, so 0 x 5 and 3 x 0
  // stay distinct.
  EXPECT_EQ(describe(Matrix<int>(0, 5, {})), "0 x 5 {}");
  EXPECT_EQ(describe(Matrix<int>(3, 0, {})), "3 x 0 {{}, {}, {}}");
  EXPECT_EQ(matrix::toVector(Matrix<double>(1, 2, {0.5, -1.5})), (std::vector<double>{0.5, -1.5}));
  struct Case {
    int rows;
    int cols;
    std::vector<int> values;
    const char* thrown;
  };
  // (-1) * (-1) = 1 and -2 * 0 = 0 match their numbers of values, so a check of the product alone
  // would accept both shapes; the expected exception type shows that the negative dimension itself
  // is refused.
  const Case refused[] = {
      {2, 3, {1, 2, 3, 4, 5}, "MatrixException: Matrix: values do not fit the shape"},
      {2, 2, {1, 2, 3, 4, 5}, "MatrixException: Matrix: values do not fit the shape"},
      {0, 0, {1}, "MatrixException: Matrix: values do not fit the shape"},
      {-1, -1, {1}, "std::bad_array_new_length"},  // the count is refused first
      {-2, 0, {}, "std::bad_array_new_length"},
      {-1, 3, {1, 2, 3}, "std::bad_array_new_length"},  // refused as a count, not as a product
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(testing::Message() << c.rows << " x " << c.cols);
    EXPECT_EQ(thrownBy([&] { static_cast<void>(Matrix<int>(c.rows, c.cols, c.values)); }),
              c.thrown);
  }
}

// What converting a 1 x 1 matrix holding value gives, read back as a long double, or the text
// it throws; the source exact and derived.
template <typename To, typename From>
std::string conversionOf(From value) {
  // Takes the source by base reference, so one body converts both the exact matrix and the
  // subclass.
  const auto outcomeFrom = [](const Matrix<From>& source) {
    std::string converted;
    const std::string text = thrownBy([&] {
      // Going through long double gives the results of all target types one text format, which the
      // expected strings in the test below share.
      converted = std::to_string(static_cast<long double>(Matrix<To>(source).get(1, 1)));
    });
    // An empty text means nothing was thrown, so the converted value is the outcome.
    return text.empty() ? converted : text;
  };
  const Matrix<From> exact{{value}};
  std::string outcome = outcomeFrom(exact);
  // A difference between the two sources is reported here; the exact matrix's outcome is the one
  // returned.
  EXPECT_EQ(outcomeFrom(matrix_test::ForwardingMatrix<From>(exact)), outcome) << "the paths differ";
  return outcome;
}

TEST(ConversionTest, FloatingPointValuesOutsideTheIntegralTypeAreRefused) {
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  constexpr double inf = std::numeric_limits<double>::infinity();
  const std::string refused = "MatrixException: Matrix: value out of range";
  struct Case {
    std::string converted;
    std::string expected;
  };
  // The fraction is dropped before the range matters: int accepts values strictly between
  // -2147483649 and 2147483648, so 2147483647.9 gives 2147483647 and 2147483648.0 is refused. For
  // unsigned the open bounds are -1 and 4294967296, which lets -0.9 through as 0. long long takes
  // -2^63 and refuses 2^63, one past its maximum. With a floating-point target, infinity is
  // accepted and stays infinity.
  const Case cases[] = {
      {conversionOf<int>(nan), refused},
      {conversionOf<int>(inf), refused},
      {conversionOf<int>(-inf), refused},
      {conversionOf<int>(3e9), refused},
      {conversionOf<int>(2147483648.0), refused},  // INT_MAX + 1
      {conversionOf<int>(2147483647.9), std::to_string(2147483647.0L)},
      {conversionOf<int>(-2147483648.9), std::to_string(-2147483648.0L)},  // truncated to INT_MIN
      {conversionOf<int>(-2147483649.0), refused},
      {conversionOf<unsigned>(-0.9), std::to_string(0.0L)},
      {conversionOf<unsigned>(-1.0), refused},
      {conversionOf<unsigned>(4294967295.5), std::to_string(4294967295.0L)},
      {conversionOf<unsigned>(4294967296.0), refused},
      {conversionOf<std::int8_t>(-128.5), std::to_string(-128.0L)},
      {conversionOf<std::int8_t>(128.0), refused},
      {conversionOf<long long>(-0x1p63), std::to_string(-0x1p63L)},
      {conversionOf<long long>(0x1p63), refused},
      {conversionOf<int>(2147483520.0F),
       std::to_string(2147483520.0L)},  // the largest float below 2^31
      {conversionOf<int>(2147483648.0F), refused},
      {conversionOf<double>(inf), std::to_string(static_cast<long double>(inf))},
  };
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    // The index counts from 0 in the order of the list; the conversions themselves already ran
    // while the list was built.
    SCOPED_TRACE(k);
    EXPECT_EQ(cases[k].converted, cases[k].expected);
  }
}

TEST_P(ConversionAndSwapTest, FreeSwapExchangesAsTheMemberSwapDoes) {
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
    const auto a = make(first);
    // A plain matrix on the other side: the two operands need not share an implementation.
    Matrix<int> b = second;
    swap(*a, b);
    EXPECT_EQ(describe(*a), describe(second));
    EXPECT_EQ(describe(b), describe(first));
  }
  // Exchanging a 2 x 2 with a 1 x 3 matrix changes both shapes, which an implementation of fixed
  // shape cannot do.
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

  void swap(Matrix<int>& other) override {  // NOLINT(bugprone-exception-escape)
    // Counted on the object whose swap is called, not on other.
    ++swaps;
    ForwardingMatrix<int>::swap(other);
  }

  // Belongs to the object and is not exchanged along with the elements.
  int swaps = 0;
};

TEST(FreeSwapTest, ArgumentDependentLookupAndTheStandardAlgorithmsCallTheMemberSwap) {
  CountingSwapMatrix a(Matrix<int>{{1, 2}});
  CountingSwapMatrix b(Matrix<int>{{3}, {4}, {5}});
  // References to the base, as code written against Matrix<int> sees the objects; the count shows
  // that the call still reaches the override.
  Matrix<int>& left = a;
  Matrix<int>& right = b;
  {
    using std::swap;
    swap(left, right);  // std::swap would copy and assign, sliced, instead
  }
  EXPECT_EQ(a.swaps, 1);
  EXPECT_EQ(describe(a), "3 x 1 {{3}, {4}, {5}}");
  EXPECT_EQ(describe(b), "1 x 2 {{1, 2}}");

  // Pointers serve as the iterators here. The second exchange brings the count to 2 and puts the
  // first contents back.
  std::iter_swap(&left, &right);
  EXPECT_EQ(a.swaps, 2);
  EXPECT_EQ(describe(a), "1 x 2 {{1, 2}}");

  // Not movable, so std::swap is no candidate and the algorithm must take Matrix's swap.
  CountingSwapMatrix row[] = {CountingSwapMatrix(Matrix<int>{{1}}),
                              CountingSwapMatrix(Matrix<int>{{2, 2}}),
                              CountingSwapMatrix(Matrix<int>{{3}, {3}})};
  std::reverse(std::begin(row), std::end(row));
  // Reversing three elements exchanges the two ends once and leaves the middle alone. Either end
  // may be the left operand, hence the sum of both counts.
  EXPECT_EQ(row[0].swaps + row[2].swaps, 1);
  EXPECT_EQ(describe(row[0]), "2 x 1 {{3}, {3}}");
  EXPECT_EQ(describe(row[2]), "1 x 1 {{1}}");

  // Plain matrices keep no count, so the exchanged shapes and values are what is checked.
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
  target = Matrix<int>{{3}, {4}};
  EXPECT_EQ(a.swaps, 1);
  EXPECT_EQ(describe(a), "2 x 1 {{3}, {4}}");
  // 3 + 10 = 13 and 4 + 20 = 24; the sum is a matrix of its own, and assigning it is the second
  // swap.
  target += Matrix<int>{{10}, {20}};
  EXPECT_EQ(a.swaps, 2);
  EXPECT_EQ(describe(a), "2 x 1 {{13}, {24}}");
}

}  // namespace
