/// @file
/// The helpers of the matrix library's free functions. Do not include this file directly:
/// include <matrix/Matrix.h>.
// IWYU pragma: private, include <matrix/Matrix.h>
#pragma once

#include <type_traits>

#include "access.h"
#include "config.h"
#include "elements.h"
#include "errors.h"
#include "loops.h"

template <typename T>
class Matrix;

namespace matrix::detail {

// A matrix of m's shape whose (i, j) is valueOf(m(i, j)): m's rows, then its columns, then each
// element read through get, through the frame of the member operations.
template <typename T, typename ValueOf>
MATRIX_ALWAYS_INLINE Matrix<T> mapElements(const Matrix<T>& m, ValueOf valueOf) {
  return detail::dispatch<T>(
      [&](auto access) {
        const auto own = access.read(m);
        const int rowCount = own.rows();
        const int colCount = own.cols();
        return detail::build<T>(access, rowCount, colCount, own.rowBound(), own.colBound(),
                                [&](int i, int j)
                                    MATRIX_INLINE_LAMBDA { return valueOf(own.get(i, j)); });
      },
      m);
}

// The frame of add, subtract and hadamard: a's rows are compared with b's before the columns are
// asked for, and a's element is read before b's.
template <typename T, typename Operation>
Matrix<T> combine(const Matrix<T>& a, const Matrix<T>& b, const char* mismatchText,
                  Operation operation) {
  return detail::dispatch<T>(
      [&](auto access) {
        const auto left = access.read(a);
        const auto right = access.read(b);
        const auto shape = detail::commonShape(left, right);
        if (!shape) fail(mismatchText);
        return detail::build<T>(access, shape->rows, shape->cols, left.rowBound(), left.colBound(),
                                [&](int i, int j) MATRIX_INLINE_LAMBDA {
                                  const T mine = left.get(i, j);
                                  const T theirs = right.get(i, j);
                                  return detail::applyWrapping(mine, theirs, operation);
                                });
      },
      a, b);
}

// Whether f, called on a const T&, returns an element type once decayed: what transform builds
// its result of. Anything else, a call f does not take included, transform refuses with its own
// message instead of the failures inside its body.
template <typename T, typename F, typename = void>
inline constexpr bool transformsToElements = false;
template <typename T, typename F>
inline constexpr bool
    transformsToElements<T, F, std::enable_if_t<std::is_invocable_v<F&, const T&>>> =
        isElementType<std::decay_t<std::invoke_result_t<F&, const T&>>>;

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

// m to the power exponent >= 1 by repeated squaring. m itself is the left operand of every
// product it takes part in, so its own multiply runs for those; the squares of the partial
// results, exact matrices, take the direct path.
template <typename T>
Matrix<T> raisedTo(const Matrix<T>& m, int exponent);

// m to the power 2 * half.
template <typename T>
Matrix<T> squareOfPower(const Matrix<T>& m, int half) {
  if (half == 1) return m.multiply(m);
  const Matrix<T> root = detail::raisedTo(m, half);
  return root.multiply(root);
}

template <typename T>
Matrix<T> raisedTo(const Matrix<T>& m, int exponent) {
  if (exponent == 1) return Matrix<T>(m);
  if (exponent % 2 == 0) return detail::squareOfPower(m, exponent / 2);
  return m.multiply(detail::squareOfPower(m, exponent / 2));
}

}  // namespace matrix::detail
