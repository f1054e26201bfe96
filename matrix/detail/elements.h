/// @file
/// What the matrix library needs of an element type, and how it combines elements. Do not
/// include this file directly: include <matrix/Matrix.h>.
// IWYU pragma: private, include <matrix/Matrix.h>
#pragma once

// <cmath> would be the largest header the library includes: with libstdc++ it declares the C++17
// special functions too, and slows the compiling of every unit that includes the library
// (bench/compile_time.sh measures that compile time). With g++ and clang++ the library calls their
// builtins instead, which std::sqrt and std::trunc come down to there: the same operations (sqrt
// correctly rounded, trunc exact) and the same code at every optimisation level. Other compilers
// get <cmath>.
#if !defined(__GNUC__) && !defined(__clang__)
#include <cmath>
#endif
#include <limits>
#include <ostream>
#include <type_traits>
#include <utility>

#include "config.h"
#include "errors.h"

template <typename T>
class Matrix;

namespace matrix::detail {

template <typename T, typename = void>
struct HasElementOperators : std::false_type {};

template <typename T>
struct HasElementOperators<
    T, std::void_t<decltype(std::declval<T>() + std::declval<T>()),
                   decltype(std::declval<T>() - std::declval<T>()),
                   decltype(std::declval<T>() * std::declval<T>()),
                   decltype(std::declval<T>() == std::declval<T>()),
                   decltype(std::declval<std::ostream&>() << std::declval<const T&>())>>
    : std::true_type {};

// Everything the library needs of an element, in this order: neither const nor volatile, not
// bool, a number or a class; value-initialisation for its zero, construction from 1
// (isIdentity), copying, the four operators and stream output.
template <typename T>
constexpr bool isElementType =
    std::conjunction_v<std::is_same<T, std::remove_cv_t<T>>, std::negation<std::is_same<T, bool>>,
                       std::disjunction<std::is_arithmetic<T>, std::is_class<T>>,
                       std::is_default_constructible<T>, std::is_constructible<T, int>,
                       std::is_copy_constructible<T>, std::is_copy_assignable<T>,
                       HasElementOperators<T>>;

// The three element operations, named for applyWrapping: <functional> would be a large header
// to include for them. Integral elements are combined by applyWrapping itself, so that an
// unoptimised build makes no call per operator for them; other elements through operator().
struct Plus {
  template <typename A>
  MATRIX_ALWAYS_INLINE auto operator()(const A& a, const A& b) const {
    return a + b;
  }
};
struct Minus {
  template <typename A>
  MATRIX_ALWAYS_INLINE auto operator()(const A& a, const A& b) const {
    return a - b;
  }
};
struct Times {
  template <typename A>
  MATRIX_ALWAYS_INLINE auto operator()(const A& a, const A& b) const {
    return a * b;
  }
};

// Signed overflow is undefined, so integral elements are combined in the unsigned type of at
// least their width (never a type that promotes back to int) and converted back: they wrap
// modulo 2^N. Other element types use their own operator.
template <typename T, typename Operation>
MATRIX_ALWAYS_INLINE T applyWrapping(T a, T b, Operation operation) {
  if constexpr (std::is_integral_v<T>) {
    using Wide = std::common_type_t<std::make_unsigned_t<T>, unsigned>;
    static_assert(std::is_same_v<Operation, Plus> || std::is_same_v<Operation, Minus> ||
                      std::is_same_v<Operation, Times>,
                  "applyWrapping combines with Plus, Minus or Times");
    if constexpr (std::is_same_v<Operation, Plus>) {
      return static_cast<T>(static_cast<Wide>(a) + static_cast<Wide>(b));
    } else if constexpr (std::is_same_v<Operation, Minus>) {
      return static_cast<T>(static_cast<Wide>(a) - static_cast<Wide>(b));
    } else {
      // Unsigned products commute; this order spares the virtual path's multiply a register copy
      // per product (bench/inline_devices.sh).
      return static_cast<T>(static_cast<Wide>(b) * static_cast<Wide>(a));
    }
  } else {
    return operation(a, b);
  }
}

// std::sqrt and std::trunc of a float, a double or a long double, in that type.
#if defined(__GNUC__) || defined(__clang__)
inline float squareRoot(float x) { return __builtin_sqrtf(x); }
inline double squareRoot(double x) { return __builtin_sqrt(x); }
inline long double squareRoot(long double x) { return __builtin_sqrtl(x); }
inline float truncated(float x) { return __builtin_truncf(x); }
inline double truncated(double x) { return __builtin_trunc(x); }
inline long double truncated(long double x) { return __builtin_truncl(x); }
#else
inline float squareRoot(float x) { return std::sqrt(x); }
inline double squareRoot(double x) { return std::sqrt(x); }
inline long double squareRoot(long double x) { return std::sqrt(x); }
inline float truncated(float x) { return std::trunc(x); }
inline double truncated(double x) { return std::trunc(x); }
inline long double truncated(long double x) { return std::trunc(x); }
#endif

// -value: wrapping for integral types (the negation of the lowest value is itself), the sign
// flipped for floating-point types (so -0.0 for 0.0), T{} - value for class types.
template <typename T>
T negated(T value) {
  if constexpr (std::is_integral_v<T>) {
    return detail::applyWrapping(T{}, value, Minus{});
  } else if constexpr (std::is_floating_point_v<T>) {
    return -value;
  } else {
    return T{} - value;
  }
}

// value as a T, as static_cast converts it. Converting a floating-point value whose integral part
// T cannot hold (NaN and the infinities included) is undefined, so that throws
// "Matrix: value out of range" instead. Both limits are powers of two, exact in every
// floating-point type.
template <typename T, typename U>
T convertedElement(const U& value) {
  if constexpr (std::is_floating_point_v<U> && std::is_integral_v<T>) {
    constexpr U lowest = static_cast<U>(std::numeric_limits<T>::min());
    constexpr U pastHighest = static_cast<U>(T{1} << (std::numeric_limits<T>::digits - 1)) * 2;
    if (!(detail::truncated(value) >= lowest && value < pastHighest))
      fail("Matrix: value out of range");
  }
  return static_cast<T>(value);
}

// Character-sized integers would print as characters; unary plus promotes them to int.
template <typename T>
decltype(auto) printable(const T& value) {
  if constexpr (std::is_integral_v<T>) {
    return +value;
  } else {
    return (value);
  }
}

// Keeps a parameter out of template argument deduction, so that the scalar of m + 1 converts
// to the element type of m instead of clashing with it.
template <typename T>
struct NonDeduced {
  using type = T;
};

}  // namespace matrix::detail
