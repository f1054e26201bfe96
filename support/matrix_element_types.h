// The element types that typed suites run on, their names in the test names, and the values
// each behaviour is tried with.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "matrix_test_common.h"

namespace matrix_test {

// A class element type whose product does not commute: a 2 x 2 integer matrix, written row by
// row. Its value-initialised value is the zero, and an int n converts to n times the unit, so
// that element literals such as 0 and 1 mean what they mean for numbers. Products of elements in
// the wrong order give other values.
struct TwoByTwo {
  constexpr TwoByTwo() = default;
  // Implicit, as for numbers: Matrix<TwoByTwo>{{1, 0}, {0, 1}} is the identity.
  constexpr TwoByTwo(int n) : e11(n), e22(n) {}
  constexpr TwoByTwo(int a11, int a12, int a21, int a22) : e11(a11), e12(a12), e21(a21), e22(a22) {}

  friend constexpr TwoByTwo operator+(const TwoByTwo& x, const TwoByTwo& y) {
    return {x.e11 + y.e11, x.e12 + y.e12, x.e21 + y.e21, x.e22 + y.e22};
  }
  friend constexpr TwoByTwo operator-(const TwoByTwo& x, const TwoByTwo& y) {
    return {x.e11 - y.e11, x.e12 - y.e12, x.e21 - y.e21, x.e22 - y.e22};
  }
  friend constexpr TwoByTwo operator*(const TwoByTwo& x, const TwoByTwo& y) {
    return {x.e11 * y.e11 + x.e12 * y.e21, x.e11 * y.e12 + x.e12 * y.e22,
            x.e21 * y.e11 + x.e22 * y.e21, x.e21 * y.e12 + x.e22 * y.e22};
  }
  friend constexpr bool operator==(const TwoByTwo& x, const TwoByTwo& y) {
    return x.e11 == y.e11 && x.e12 == y.e12 && x.e21 == y.e21 && x.e22 == y.e22;
  }
  // The tests print elements promoted by unary plus, which leaves this type as it is.
  constexpr TwoByTwo operator+() const { return *this; }

  // One formatted insertion, "[1,2;3,4]", so that a field width applies to the whole text.
  friend std::ostream& operator<<(std::ostream& os, const TwoByTwo& x) {
    std::ostringstream text;
    text << '[' << x.e11 << ',' << x.e12 << ';' << x.e21 << ',' << x.e22 << ']';
    return os << text.str();
  }

  int e11 = 0;
  int e12 = 0;
  int e21 = 0;
  int e22 = 0;
};

using ArithmeticElementTypes = testing::Types<int, long long, unsigned, std::int8_t, double>;
using ElementTypes = testing::Types<int, long long, unsigned, std::int8_t, double, TwoByTwo>;

struct ElementTypeNames {
  template <typename T>
  static std::string GetName(int /*index*/) {
    if constexpr (std::is_same_v<T, int>) return "Int";
    if constexpr (std::is_same_v<T, long long>) return "LongLong";
    if constexpr (std::is_same_v<T, unsigned>) return "Unsigned";
    if constexpr (std::is_same_v<T, std::int8_t>) return "Int8";
    if constexpr (std::is_same_v<T, double>) return "Double";
    if constexpr (std::is_same_v<T, TwoByTwo>) return "TwoByTwo";
    return "Other";
  }
};

// Two operands and the result of an operation on them.
template <typename T>
struct BinarySample {
  ElementRowsOf<T> left;
  ElementRowsOf<T> right;
  ElementRowsOf<T> expected;
};

// The values each behaviour is tried with, where it shows whether it wraps (integral types), is
// exact (double) or keeps the order of every product (TwoByTwo). Integral samples sit at the
// limits, where arithmetic wraps and where a scalar that went through int on its way would lose
// bits.
template <typename T>
struct Samples {
  static_assert(std::is_integral_v<T>);
  static constexpr T hi = std::numeric_limits<T>::max();
  static constexpr T lo = std::numeric_limits<T>::lowest();
  static constexpr T minusOne = static_cast<T>(-1);
  // -2 in the type's own arithmetic: hi * 2.
  static constexpr T minusTwo = static_cast<T>(-2);
  // Nonzero with only its highest value bit set: a narrower type on the way drops it.
  static constexpr T highBit = static_cast<T>(T{1} << (std::numeric_limits<T>::digits - 1));
  static constexpr int bits = std::numeric_limits<std::make_unsigned_t<T>>::digits;
  // Only the highest bit of the type's width set: the lowest value of a signed type.
  static constexpr T topBit = static_cast<T>(std::make_unsigned_t<T>{1} << (bits - 1));

  // The operations on two matrices.
  static BinarySample<T> sum() { return {{{hi, 5}}, {{1, 2}}, {{lo, 7}}}; }
  static BinarySample<T> difference() { return {{{lo, 7}}, {{1, 2}}, {{hi, 5}}}; }
  // hi * 2 wraps to -2, and -2 + 3 * 4 is 10 in every integral type.
  static BinarySample<T> product() { return {{{hi, 3}}, {{2}, {4}}, {{10}}}; }

  // The scalar add.
  static constexpr T scalar = hi;
  static ElementRowsOf<T> scalarOperand() { return {{0, 1}}; }
  static ElementRowsOf<T> scalarSum() { return {{hi, lo}}; }

  // On {{2, 1}, {3, 4}}: row 1 times factor, and row 2 plus factor times row 1.
  static constexpr T factor = hi;
  static ElementRowsOf<T> rowMultiplied() { return {{minusTwo, hi}, {3, 4}}; }
  static ElementRowsOf<T> rowAdded() { return {{2, 1}, {1, static_cast<T>(lo + 3)}}; }

  // The operand times two, which wraps: hi * 2 is -2 in the type's own arithmetic.
  static constexpr T two = 2;
  static ElementRowsOf<T> timesTwoOperand() { return {{hi, 3}}; }
  static ElementRowsOf<T> timesTwoResult() { return {{minusTwo, 6}}; }
  // Multiplication commutes, and doubling is multiplying by two.
  static ElementRowsOf<T> twoTimesResult() { return timesTwoResult(); }
  static ElementRowsOf<T> doubledResult() { return timesTwoResult(); }
  // The operand minus one, which wraps at lo.
  static constexpr T one = 1;
  static ElementRowsOf<T> minusOneOperand() { return {{lo, 3}}; }
  static ElementRowsOf<T> minusOneResult() { return {{hi, 2}}; }
  // The lowest value is its own negation.
  static ElementRowsOf<T> negation() { return {{lo, 1}}; }
  static ElementRowsOf<T> negated() { return {{lo, minusOne}}; }

  static ElementRowsOf<T> traceOperand() { return {{hi, 5}, {7, 1}}; }
  static constexpr T traceOfOperand = lo;

  struct Power {
    ElementRowsOf<T> base;
    int exponent;
    ElementRowsOf<T> expected;
  };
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
  static ElementRowsOf<double> asDoubles() {
    return {{static_cast<double>(hi), static_cast<double>(lo), 1}};
  }
  static ElementRowsOf<double> doubles() { return {{2.75, 0.5, 100}}; }
  static ElementRowsOf<T> fromDoubles() { return {{2, 0, 100}}; }
};

// Binary fractions, so that every result is exact too; 0x1p1000 is far beyond what float or an
// integer on the way could carry.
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

  static constexpr double two = 2;
  static ElementRowsOf<double> timesTwoOperand() { return {{0.75, -0x1p1000}}; }
  static ElementRowsOf<double> timesTwoResult() { return {{1.5, -0x1p1001}}; }
  static ElementRowsOf<double> twoTimesResult() { return timesTwoResult(); }
  static ElementRowsOf<double> doubledResult() { return timesTwoResult(); }
  static constexpr double one = 0.25;
  static ElementRowsOf<double> minusOneOperand() { return {{1, 0}}; }
  static ElementRowsOf<double> minusOneResult() { return {{0.75, -0.25}}; }
  static ElementRowsOf<double> negation() { return {{0x1p1000, 1.5}}; }
  static ElementRowsOf<double> negated() { return {{-0x1p1000, -1.5}}; }

  static ElementRowsOf<double> traceOperand() { return {{0.5, 9}, {9, 0.25}}; }
  static constexpr double traceOfOperand = 0.75;

  struct Power {
    ElementRowsOf<double> base;
    int exponent;
    ElementRowsOf<double> expected;
  };
  static std::vector<Power> powers() {
    return {
        {{{0.5}}, 10, {{0x1p-10}}},
        {{{0x1p500}}, 2, {{0x1p1000}}},
        {{{1, 0.5}, {0, 1}}, 4, {{1, 2}, {0, 1}}},
        {{{1, 0.5}, {0, 1}}, 0, {{1, 0}, {0, 1}}},
    };
  }

  static ElementRowsOf<double> convertible() { return {{0.5, -0x1p1000, 1}}; }
  static ElementRowsOf<double> asDoubles() { return convertible(); }
  static ElementRowsOf<double> doubles() { return {{2.75, 0.5, 100}}; }
  static ElementRowsOf<double> fromDoubles() { return doubles(); }
};

// Elements that are no multiples of the unit, so that a product taken in the wrong order shows.
// There is no conversion to or from double.
template <>
struct Samples<TwoByTwo> {
  using T = TwoByTwo;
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

  // A scalar that commutes with neither element of the operand, so m * s, s * m and m + m all
  // differ.
  static constexpr T two{1, 1, 0, 1};
  static ElementRowsOf<T> timesTwoOperand() { return {{{1, 2, 3, 4}, {0, 1, -1, 0}}}; }
  static ElementRowsOf<T> timesTwoResult() { return {{{1, 3, 3, 7}, {0, 1, -1, -1}}}; }
  static ElementRowsOf<T> twoTimesResult() { return {{{4, 6, 3, 4}, {-1, 1, -1, 0}}}; }
  static ElementRowsOf<T> doubledResult() { return {{{2, 4, 6, 8}, {0, 2, -2, 0}}}; }
  static constexpr T one{0, 1, 0, 0};
  static ElementRowsOf<T> minusOneOperand() { return {{{3, 1, 4, 1}, 0}}; }
  static ElementRowsOf<T> minusOneResult() { return {{{3, 0, 4, 1}, {0, -1, 0, 0}}}; }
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
    const ElementRowsOf<T> square = {{{1, 2, 3, 4}, {0, 1, 1, 0}}, {{1, 0, 2, 1}, {0, 0, 0, 1}}};
    return {
        {{{{1, 1, 0, 1}}}, 3, {{{1, 3, 0, 1}}}},
        {square, 2, {{{9, 11, 16, 22}, {2, 2, 4, 3}}, {{1, 2, 7, 9}, {0, 1, 1, 3}}}},
        {square, 3, {{{48, 64, 92, 123}, {11, 11, 22, 19}}, {{9, 11, 41, 53}, {2, 2, 9, 10}}}},
        {square, 0, {{1, 0}, {0, 1}}},
    };
  }
};

}  // namespace matrix_test
