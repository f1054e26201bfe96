/// @file
/// What the matrix library refuses at compile time. Do not include this file directly: include
/// <matrix/Matrix.h>.
// IWYU pragma: private, include <matrix/Matrix.h>
#pragma once

#include <type_traits>
#include <utility>

#include "elements.h"

template <typename T>
class Matrix;

// The compile-time refusals. Each is an overload that C++ picks where it would otherwise
// truncate a floating-point scalar to integral elements (m * 2.5 multiplying by 2) or report
// failed deductions between matrices of two element types; its body fails one static_assert,
// whose message says what to convert. Here are the helpers, and the operators and swap at global
// scope; Matrix::add and the free functions of namespace matrix keep theirs beside the overloads
// they refuse for, where their documentation is.

namespace matrix::detail {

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

// Whether f, called on a const T&, returns an element type once decayed: what transform builds
// its result of. Anything else, a call f does not take included, transform refuses with its own
// message instead of the failures inside its body.
template <typename T, typename F, typename = void>
inline constexpr bool transformsToElements = false;
template <typename T, typename F>
inline constexpr bool
    transformsToElements<T, F, std::enable_if_t<std::is_invocable_v<F&, const T&>>> =
        isElementType<std::decay_t<std::invoke_result_t<F&, const T&>>>;

}  // namespace matrix::detail

// The operators with a floating-point scalar and integral elements, then the operators and swap
// between two element types.
template <typename T, typename S,
          typename = std::enable_if_t<matrix::detail::truncatesScalar<T, S>>>
Matrix<T> operator*(const Matrix<T>& m, S /*scalar*/) {
  matrix::detail::refuseTruncatingScalar<T, S>();
  return m;
}
template <typename T, typename S,
          typename = std::enable_if_t<matrix::detail::truncatesScalar<T, S>>>
Matrix<T> operator*(S /*scalar*/, const Matrix<T>& m) {
  matrix::detail::refuseTruncatingScalar<T, S>();
  return m;
}
template <typename T, typename S,
          typename = std::enable_if_t<matrix::detail::truncatesScalar<T, S>>>
Matrix<T> operator+(const Matrix<T>& m, S /*scalar*/) {
  matrix::detail::refuseTruncatingScalar<T, S>();
  return m;
}
template <typename T, typename S,
          typename = std::enable_if_t<matrix::detail::truncatesScalar<T, S>>>
Matrix<T> operator+(S /*scalar*/, const Matrix<T>& m) {
  matrix::detail::refuseTruncatingScalar<T, S>();
  return m;
}
template <typename T, typename S,
          typename = std::enable_if_t<matrix::detail::truncatesScalar<T, S>>>
Matrix<T> operator-(const Matrix<T>& m, S /*scalar*/) {
  matrix::detail::refuseTruncatingScalar<T, S>();
  return m;
}
template <typename T, typename S,
          typename = std::enable_if_t<matrix::detail::truncatesScalar<T, S>>>
Matrix<T>& operator+=(Matrix<T>& m, S /*scalar*/) {
  matrix::detail::refuseTruncatingScalar<T, S>();
  return m;
}
template <typename T, typename S,
          typename = std::enable_if_t<matrix::detail::truncatesScalar<T, S>>>
Matrix<T>& operator-=(Matrix<T>& m, S /*scalar*/) {
  matrix::detail::refuseTruncatingScalar<T, S>();
  return m;
}
template <typename T, typename S,
          typename = std::enable_if_t<matrix::detail::truncatesScalar<T, S>>>
Matrix<T>& operator*=(Matrix<T>& m, S /*scalar*/) {
  matrix::detail::refuseTruncatingScalar<T, S>();
  return m;
}
template <typename T, typename U, typename = std::enable_if_t<!std::is_same_v<T, U>>>
Matrix<T> operator+(const Matrix<T>& a, const Matrix<U>& /*b*/) {
  matrix::detail::refuseMixedElements<T, U>();
  return a;
}
template <typename T, typename U, typename = std::enable_if_t<!std::is_same_v<T, U>>>
Matrix<T> operator-(const Matrix<T>& a, const Matrix<U>& /*b*/) {
  matrix::detail::refuseMixedElements<T, U>();
  return a;
}
template <typename T, typename U, typename = std::enable_if_t<!std::is_same_v<T, U>>>
Matrix<T> operator*(const Matrix<T>& a, const Matrix<U>& /*b*/) {
  matrix::detail::refuseMixedElements<T, U>();
  return a;
}
template <typename T, typename U, typename = std::enable_if_t<!std::is_same_v<T, U>>>
bool operator==(const Matrix<T>& /*a*/, const Matrix<U>& /*b*/) {
  matrix::detail::refuseMixedElements<T, U>();
  return false;
}
template <typename T, typename U, typename = std::enable_if_t<!std::is_same_v<T, U>>>
bool operator!=(const Matrix<T>& /*a*/, const Matrix<U>& /*b*/) {
  matrix::detail::refuseMixedElements<T, U>();
  return true;
}
template <typename T, typename U, typename = std::enable_if_t<!std::is_same_v<T, U>>>
Matrix<T>& operator+=(Matrix<T>& a, const Matrix<U>& /*b*/) {
  matrix::detail::refuseMixedElements<T, U>();
  return a;
}
template <typename T, typename U, typename = std::enable_if_t<!std::is_same_v<T, U>>>
Matrix<T>& operator-=(Matrix<T>& a, const Matrix<U>& /*b*/) {
  matrix::detail::refuseMixedElements<T, U>();
  return a;
}
template <typename T, typename U, typename = std::enable_if_t<!std::is_same_v<T, U>>>
Matrix<T>& operator*=(Matrix<T>& a, const Matrix<U>& /*b*/) {
  matrix::detail::refuseMixedElements<T, U>();
  return a;
}
template <typename T, typename U, typename = std::enable_if_t<!std::is_same_v<T, U>>>
void swap(Matrix<T>& /*a*/, Matrix<U>& /*b*/) {
  matrix::detail::refuseMixedElements<T, U>();
}
