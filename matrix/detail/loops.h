/// @file
/// The loop frames of the matrix library's operations. Do not include this file directly:
/// include <matrix/Matrix.h>.
// IWYU pragma: private, include <matrix/Matrix.h>
#pragma once

#include <limits>
#include <type_traits>

#include "config.h"

namespace matrix::detail {

// A visit that returns bool stops its loop by returning false; the frame then returns false.
// The frames call their visits through a reference: g++, inlining a visit at -O0, then keeps
// the closure's address, and a debugger shows what the visit captured.
template <typename Visit>
MATRIX_ALWAYS_INLINE bool visitAt(Visit& visit, int k) {
  if constexpr (std::is_void_v<decltype(visit(k))>) {
    visit(k);
    return true;
  } else {
    return visit(k);
  }
}

// The frame of a loop whose bound may change, as an override's may: k = 1, 2, ... while
// k <= bound(), asking bound() before every step, the first included, and once more at the
// end. After k = INT_MAX the test INT_MAX + 1 <= bound() fails for every bound, so bound() is
// asked and the loop ends instead of overflowing k.
template <typename Bound, typename Visit>
MATRIX_ALWAYS_INLINE bool countUp(Bound bound, Visit visit) {
  for (int k = 1; k <= bound(); ++k) {
    if (!detail::visitAt(visit, k)) return false;
    if (k == std::numeric_limits<int>::max()) {
      static_cast<void>(bound());
      return true;
    }
  }
  return true;
}

// The same over a bound known in advance, which no visit can change. Counting from 0 below it,
// a bound of INT_MAX needs no stop of its own, and the loop has one exit, which lets compilers
// vectorise it. The loop calls the visit itself, not visitAt: at -O0 that is a layer fewer at
// every element.
template <typename Visit>
MATRIX_ALWAYS_INLINE bool countUp(int bound, Visit visit) {
  Visit& each = visit;  // as visitAt takes it
  if constexpr (std::is_void_v<decltype(each(1))>) {
    for (int k = 0; k < bound; ++k) each(k + 1);
  } else {
    for (int k = 0; k < bound; ++k) {
      if (!each(k + 1)) return false;
    }
  }
  return true;
}

// Every position of a rowCount x colCount shape in row-major order, rows outer, as two plain
// loops: one exit for a visit that stops, which keeps compilers from working out afterwards
// which loop it left.
template <typename Visit>
MATRIX_ALWAYS_INLINE bool eachPosition(int rowCount, int colCount, Visit visit) {
  Visit& each = visit;  // as visitAt takes it
  for (int i = 0; i < rowCount; ++i) {
    for (int j = 0; j < colCount; ++j) {
      if constexpr (std::is_void_v<decltype(each(i + 1, j + 1))>) {
        each(i + 1, j + 1);
      } else if (!each(i + 1, j + 1)) {
        return false;
      }
    }
  }
  return true;
}

// Every position in row-major order, rows outer, with bounds that may change.
template <typename RowBound, typename ColBound, typename Visit>
MATRIX_ALWAYS_INLINE bool eachPosition(RowBound rowBound, ColBound colBound, Visit visit) {
  return detail::countUp(rowBound, [&](int i) MATRIX_INLINE_LAMBDA {
    return detail::countUp(colBound, [&](int j) MATRIX_INLINE_LAMBDA { return visit(i, j); });
  });
}

}  // namespace matrix::detail
