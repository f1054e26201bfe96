/// @file
/// How the matrix library throws. Do not include this file directly: include <matrix/Matrix.h>.
// IWYU pragma: private, include <matrix/Matrix.h>
#pragma once

#include <new>

#include "../MatrixException.h"
#include "config.h"

namespace matrix::detail {

// Out of line and cold, so that the checks in hot loops stay a compare and a branch.
[[noreturn]] MATRIX_COLD inline void fail(const char* text) { throw MatrixException(text); }

// The same for a shape that cannot be allocated, so that the constructors stay small enough to
// inline.
[[noreturn]] MATRIX_COLD inline void failAllocation() { throw std::bad_array_new_length(); }

// The two texts of an element access that can fail.
struct PositionTexts {
  const char* row;
  const char* column;
};
inline constexpr PositionTexts getTexts{"get: OOB row", "get: OOB column"};
inline constexpr PositionTexts setTexts{"set: OOB row", "set: OOB column"};

// The position test of every get and set: the row first, then the column, each against 1 and
// the given count.
inline void requirePosition(int row, int col, int rowCount, int colCount,
                            const PositionTexts& texts) {
  if (row < 1 || row > rowCount) fail(texts.row);
  if (col < 1 || col > colCount) fail(texts.column);
}

// The same against a Matrix's own counts, which are never negative: 1 <= x <= count is then
// x - 1 < count in unsigned, one comparison instead of two, and no overflow for the lowest int.
inline void requireStoredPosition(int row, int col, int rowCount, int colCount,
                                  const PositionTexts& texts) {
  if (static_cast<unsigned>(row) - 1U >= static_cast<unsigned>(rowCount)) fail(texts.row);
  if (static_cast<unsigned>(col) - 1U >= static_cast<unsigned>(colCount)) fail(texts.column);
}

}  // namespace matrix::detail
