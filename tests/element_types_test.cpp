// Matrix over several element types: construction and access, arithmetic that wraps (integral
// types), comes out exact (double) or keeps the order of every product (a class type whose product
// does not commute), row operations with a factor of the element type, predicates and rendering.
// One body per behaviour; what differs by type is in Samples.
#include <gtest/gtest.h>
#include <matrix/Matrix.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <type_traits>

#include "support/matrix_element_types.h"
#include "support/matrix_test_common.h"

namespace {

using matrix_test::ElementRowsOf;
using matrix_test::elementsOf;
using matrix_test::matrixFrom;
using matrix_test::zeros;

template <typename T>
struct BinarySample {
  ElementRowsOf<T> left;
  ElementRowsOf<T> right;
  ElementRowsOf<T> expected;
};

// The values each behaviour is tried with. Integral samples sit at the limits, where arithmetic
// wraps and where a scalar that went through int on its way would lose bits.
template <typename T>
struct Samples {
  static_assert(std::is_integral_v<T>);
  static constexpr T hi = std::numeric_limits<T>::max();
  static constexpr T lo = std::numeric_limits<T>::lowest();
  // Nonzero with only its highest value bit set: a narrower type on the way drops it.
  static constexpr T highBit = static_cast<T>(T{1} << (std::numeric_limits<T>::digits - 1));
  // -2 in the type's own arithmetic: hi * 2.
  static constexpr T minusTwo = static_cast<T>(-2);

  static BinarySample<T> sum() { return {{{hi, 5}}, {{1, 2}}, {{lo, 7}}}; }
  static BinarySample<T> difference() { return {{{lo, 7}}, {{1, 2}}, {{hi, 5}}}; }
  // hi * 2 wraps to -2, and -2 + 3 * 4 is 10 in every integral type.
  static BinarySample<T> product() { return {{{hi, 3}}, {{2}, {4}}, {{10}}}; }

  static constexpr T scalar = hi;
  static ElementRowsOf<T> scalarOperand() { return {{0, 1}}; }
  static ElementRowsOf<T> scalarSum() { return {{hi, lo}}; }

  // On {{2, 1}, {3, 4}}: row 1 times factor, and row 2 plus factor times row 1.
  static constexpr T factor = hi;
  static ElementRowsOf<T> rowMultiplied() { return {{minusTwo, hi}, {3, 4}}; }
  static ElementRowsOf<T> rowAdded() { return {{2, 1}, {1, static_cast<T>(lo + 3)}}; }
};

// Binary fractions, so that every result is exact too; 0x1p1000 is far beyond what int or float
// could carry on the way.
template <>
struct Samples<double> {
  static constexpr double hi = std::numeric_limits<double>::max();
  static constexpr double lo = std::numeric_limits<double>::lowest();
  static constexpr double highBit = 0.5;

  static BinarySample<double> sum() {
    return {{{0.5, 0x1p1000}}, {{0.25, 0x1p1000}}, {{0.75, 0x1p1001}}};
  }
  static BinarySample<double> difference() {
    return {{{0.75, -1.5}}, {{0.25, 0.125}}, {{0.5, -1.625}}};
  }
  static BinarySample<double> product() { return {{{1.5, 0.5}}, {{2.5}, {0.25}}, {{3.875}}}; }

  static constexpr double scalar = 0.25;
  static ElementRowsOf<double> scalarOperand() { return {{0.5, -1}}; }
  static ElementRowsOf<double> scalarSum() { return {{0.75, -0.75}}; }

  static constexpr double factor = 2.5;
  static ElementRowsOf<double> rowMultiplied() { return {{5, 2.5}, {3, 4}}; }
  static ElementRowsOf<double> rowAdded() { return {{2, 1}, {8, 6.5}}; }
};

// Values that are no multiples of the unit, so that a product taken in the wrong order shows.
template <>
struct Samples<matrix_test::TwoByTwo> {
  using T = matrix_test::TwoByTwo;
  // Three distinct values, as the integral samples are.
  static constexpr T hi{1, 2, 3, 4};
  static constexpr T lo{-4, 3, -2, 1};
  static constexpr T highBit{0, 1, 0, 0};

  static BinarySample<T> sum() {
    return {{{{1, 2, 3, 4}, {0, 1, -1, 0}}},
            {{{2, 0, 1, 1}, {1, -1, 0, 2}}},
            {{{3, 2, 4, 5}, {1, 0, -1, 2}}}};
  }
  static BinarySample<T> difference() {
    return {{{{1, 2, 3, 4}, {0, 1, -1, 0}}},
            {{{2, 0, 1, 1}, {1, -1, 0, 2}}},
            {{{-1, 2, 2, 3}, {-1, 2, -1, -2}}}};
  }
  // A(1, 1) B(1, 1) + A(1, 2) B(2, 1); the products the other way round give {3, 5, 2, 6}.
  static BinarySample<T> product() {
    return {{{{1, 2, 3, 4}, {0, 1, -1, 0}}}, {{{2, 0, 1, 1}}, {{1, -1, 0, 2}}}, {{{4, 4, 9, 5}}}};
  }

  static constexpr T scalar{0, 1, 1, 0};
  static ElementRowsOf<T> scalarOperand() { return {{{1, 0, 0, 0}, {-1, 2, 0, 3}}}; }
  static ElementRowsOf<T> scalarSum() { return {{{1, 1, 1, 0}, {-1, 3, 1, 3}}}; }

  static constexpr T factor{1, 2, 3, 4};
  static ElementRowsOf<T> rowMultiplied() { return {{{2, 4, 6, 8}, factor}, {3, 4}}; }
  static ElementRowsOf<T> rowAdded() { return {{2, 1}, {{5, 4, 6, 11}, {5, 2, 3, 8}}}; }
};

// A matrix and its whole text. Character-sized types must render as numbers.
template <typename T>
struct Rendering;

template <>
struct Rendering<int> {
  static Matrix<int> matrix() { return {{7, -100}, {2147483647, 0}}; }
  static constexpr const char* text =
      "+---+---+\n"
      "|  7|-100|\n"
      "+---+---+\n"
      "|2147483647|  0|\n"
      "+---+---+";
};

template <>
struct Rendering<long long> {
  static Matrix<long long> matrix() { return {{-1, 9223372036854775807LL}}; }
  static constexpr const char* text =
      "+---+---+\n"
      "| -1|9223372036854775807|\n"
      "+---+---+";
};

template <>
struct Rendering<unsigned> {
  static Matrix<unsigned> matrix() { return {{7, 4294967295U}}; }
  static constexpr const char* text =
      "+---+---+\n"
      "|  7|4294967295|\n"
      "+---+---+";
};

template <>
struct Rendering<std::int8_t> {
  static Matrix<std::int8_t> matrix() { return {{65, -128}, {100, 7}}; }
  static constexpr const char* text =
      "+---+---+\n"
      "| 65|-128|\n"
      "+---+---+\n"
      "|100|  7|\n"
      "+---+---+";
};

template <>
struct Rendering<double> {
  static Matrix<double> matrix() { return {{2.5, -0.5, 3}}; }
  static constexpr const char* text =
      "+---+---+---+\n"
      "|2.5|-0.5|  3|\n"
      "+---+---+---+";
};

template <>
struct Rendering<matrix_test::TwoByTwo> {
  static Matrix<matrix_test::TwoByTwo> matrix() { return {{{1, -2, 30, 4}, 0}}; }
  static constexpr const char* text =
      "+---+---+\n"
      "|[1,-2;30,4]|[0,0;0,0]|\n"
      "+---+---+";
};

template <typename T>
class ElementTypeTest : public testing::Test {};

TYPED_TEST_SUITE(ElementTypeTest, matrix_test::ElementTypes, matrix_test::ElementTypeNames);

TYPED_TEST(ElementTypeTest, ConstructsAndStoresEveryValue) {
  using T = TypeParam;
  using S = Samples<T>;
  EXPECT_EQ(elementsOf(Matrix<T>()), zeros<T>(1, 1));

  Matrix<T> m(2, 3);
  EXPECT_EQ(elementsOf(m), zeros<T>(2, 3));
  m.set(1, 1, S::hi);
  m.set(1, 3, S::highBit);
  m.set(2, 3, S::lo);
  EXPECT_EQ(elementsOf(m), (ElementRowsOf<T>{{S::hi, 0, S::highBit}, {0, 0, S::lo}}));
  EXPECT_MATRIX_EXCEPTION(m.get(3, 1), "get: OOB row");
  EXPECT_MATRIX_EXCEPTION(m.set(1, 4, S::hi), "set: OOB column");

  const Matrix<T> listed{{S::hi, S::lo}, {S::highBit, 1}};
  EXPECT_EQ(elementsOf(listed), (ElementRowsOf<T>{{S::hi, S::lo}, {S::highBit, 1}}));
  EXPECT_EQ(elementsOf(Matrix<T>(listed)), elementsOf(listed));
}

TYPED_TEST(ElementTypeTest, ArithmeticWrapsOrIsExact) {
  using T = TypeParam;
  using S = Samples<T>;
  struct Case {
    const char* name;
    std::function<Matrix<T>()> run;
    ElementRowsOf<T> expected;
  };
  const BinarySample<T> sum = S::sum();
  const BinarySample<T> difference = S::difference();
  const BinarySample<T> product = S::product();
  const Case cases[] = {
      {"add", [&] { return matrixFrom(sum.left).add(matrixFrom(sum.right)); }, sum.expected},
      {"subtract",
       [&] { return matrixFrom(difference.left).subtract(matrixFrom(difference.right)); },
       difference.expected},
      {"multiply", [&] { return matrixFrom(product.left).multiply(matrixFrom(product.right)); },
       product.expected},
      {"scalar add", [] { return matrixFrom(S::scalarOperand()).add(S::scalar); }, S::scalarSum()},
      {"transpose",
       [] {
         return Matrix<T>{{S::hi, S::lo, 1}}.transpose();
       },
       {{S::hi}, {S::lo}, {1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(elementsOf(c.run()), c.expected);
  }
}

TYPED_TEST(ElementTypeTest, RowOperationsTakeAFactorOfTheElementType) {
  using T = TypeParam;
  using S = Samples<T>;
  using Call = matrix_test::RowCall<T>;
  struct Case {
    Call call;
    ElementRowsOf<T> expected;
  };
  const Case cases[] = {
      {Call::swap(1, 2), {{3, 4}, {2, 1}}},
      {Call::multiply(1, S::factor), S::rowMultiplied()},
      {Call::add(2, 1, S::factor), S::rowAdded()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call.text());
    Matrix<T> m{{2, 1}, {3, 4}};
    c.call.applyTo(m);
    EXPECT_EQ(elementsOf(m), c.expected);
  }
}

TYPED_TEST(ElementTypeTest, Predicates) {
  using T = TypeParam;
  using S = Samples<T>;
  const auto nearlyOne = static_cast<T>(T{1} + S::highBit);
  struct Case {
    const char* name;
    Matrix<T> matrix;
    bool zero;
    bool identity;
  };
  const Case cases[] = {
      {"2x2 of zeros", Matrix<T>(2, 2), true, false},
      {"a high bit off the diagonal", {{0, S::highBit}, {0, 0}}, false, false},
      {"identity", {{1, 0}, {0, 1}}, false, true},
      {"a 0 on the diagonal", {{1, 0}, {0, 0}}, false, false},
      {"1 plus a high bit on the diagonal", {{1, 0}, {0, nearlyOne}}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.matrix.isZero(), c.zero);
    EXPECT_EQ(c.matrix.isIdentity(), c.identity);
  }
  const Matrix<T> m{{S::hi, S::highBit}, {S::lo, 0}};
  EXPECT_TRUE(m.equals(Matrix<T>(m)));
  EXPECT_FALSE(m.equals(Matrix<T>{{S::hi, 0}, {S::lo, 0}}));
}

TYPED_TEST(ElementTypeTest, RendersNumbers) {
  EXPECT_EQ(Rendering<TypeParam>::matrix().toString(), Rendering<TypeParam>::text);
}

}  // namespace
