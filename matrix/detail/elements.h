/// @file
/// What the matrix library needs of an element type, and how it combines elements. Do not
/// include this file directly: include <matrix/Matrix.h>.
// IWYU pragma: private, include <matrix/Matrix.h>
#pragma once

#include <limits>
#include <ostream>
#include <type_traits>
#include <utility>

#include "config.h"
#include "errors.h"
#include "floating.h"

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
      // Unsigned products commute; in this order g++ -O2 needs no register copy per product in
      // the virtual path's multiply (bench/inline_devices.sh).
      return static_cast<T>(static_cast<Wide>(b) * static_cast<Wide>(a));
    }
  } else {
    return operation(a, b);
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

// What refuses, at compile time, a floating-point scalar with integral elements, which would
// be truncated to an integer (m * 2.5 multiplying by 2), and an operation between matrices of
// two element types, which C++ would otherwise report as failed deductions. Each refused
// overload calls one of these.
template <typename T, typename S>
inline constexpr bool truncatesScalar = std::is_integral_v<T>&& std::is_floating_point_v<S>;

template <typename T, typename S>
constexpr void refuseTruncatingScalar() {
  static_assert(!truncatesScalar<T, S>,
                "Matrix: a floating-point scalar with integral elements would be truncated; "
                "convert the matrix (Matrix<double>(m)) or the scalar (static_cast<int>(s))");
}

template <typename T, typename U>
constexpr void refuseMixedElements() {
  static_assert(std::is_same_v<T, U>,
                "Matrix: the operands have different element types; convert one with the "
                "converting constructor, as in Matrix<double>(intMatrix)");
}

// The element type of a Matrix<U> or of a class derived from one (a view), and void for any
// other type: what add(m) of another element type is told apart by.
template <typename U>
U* elementPointerOf(const Matrix<U>*);
void* elementPointerOf(...);
template <typename S>
using ElementOf =
    std::remove_pointer_t<decltype(detail::elementPointerOf(std::declval<const S*>()))>;

template <typename T, typename S>
inline constexpr bool isMatrixOfOtherElements =
    !std::is_void_v<ElementOf<S>> && !std::is_same_v<ElementOf<S>, T>;

// Keeps a parameter out of template argument deduction, so that the scalar of m + 1 converts
// to the element type of m instead of clashing with it.
template <typename T>
struct NonDeduced {
  using type = T;
};

}  // namespace matrix::detail
