// The element types that typed suites run on, their names in the test names, and the values
// each behaviour is tried with.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "matrix_test_common.h"

namespace matrix_test {

using ElementTypes = testing::Types<int, long long, unsigned, std::int8_t, double>;

struct ElementTypeNames {
  template <typename T>
  static std::string GetName(int /*index*/) {
    if constexpr (std::is_same_v<T, int>) return "Int";
    if constexpr (std::is_same_v<T, long long>) return "LongLong";
    if constexpr (std::is_same_v<T, unsigned>) return "Unsigned";
    if constexpr (std::is_same_v<T, std::int8_t>) return "Int8";
    if constexpr (std::is_same_v<T, double>) return "Double";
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

// The values each behaviour is tried with, where it shows whether it wraps (integral types) or
// is exact (double). Integral samples sit at the limits, where arithmetic wraps and where a
// scalar that went through int on its way would lose bits.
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

}  // namespace matrix_test
