// The element types that typed suites run on, and their names in the test names.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <sstream>
#include <string>
#include <type_traits>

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

}  // namespace matrix_test
