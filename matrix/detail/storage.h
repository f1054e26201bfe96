/// @file
/// Element arrays of the matrix library. Do not include this file directly: include
/// <matrix/Matrix.h>.
// IWYU pragma: private, include <matrix/Matrix.h>
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <type_traits>

#include "config.h"
#include "errors.h"

namespace matrix::detail {

// Whether a new array's elements are zeroed: those that a caller could read before any write
// are; those the library writes whole first need not be.
enum class Fill { zeroed, unset };

// An array of rowCount x colCount elements. Refuses negative counts and counts whose byte size
// passes PTRDIFF_MAX, so that no wrapped size ever reaches operator new. Class elements are
// always value-initialised, so that no constructor is skipped.
template <typename T>
std::unique_ptr<T[]> allocateElements(int rowCount, int colCount, Fill fill) {
  if (rowCount < 0 || colCount < 0) failAllocation();
  const auto rowSize = static_cast<std::size_t>(rowCount);
  const auto colSize = static_cast<std::size_t>(colCount);
  constexpr std::size_t maxCount = static_cast<std::size_t>(PTRDIFF_MAX) / sizeof(T);
  if (colSize != 0 && rowSize > maxCount / colSize) failAllocation();
  // An empty shape has no element to hold, so a view's 0 x 0 base part allocates nothing.
  if (rowSize == 0 || colSize == 0) return nullptr;
  if (std::is_arithmetic_v<T> && fill == Fill::unset) {
    return std::unique_ptr<T[]>(new T[rowSize * colSize]);
  }
  return std::unique_ptr<T[]>(new T[rowSize * colSize]());
}

// The entry of (row, col), 1-based, in an array whose rows lie rowStep entries apart and whose
// columns colStep apart: a row-major array of n columns has the steps (n, 1). Signed, so that
// compilers may step through a row or a column instead of multiplying at every position;
// positions inside the array never overflow it. A macro, the library's one index formula:
// unoptimised, even a function forced inline stores and reloads its parameters at every element
// (bench/debug_builds.sh).
#define MATRIX_DETAIL_ENTRY_INDEX(row, col, rowStep, colStep) \
  (static_cast<std::ptrdiff_t>((row)-1) * (rowStep) +         \
   static_cast<std::ptrdiff_t>((col)-1) * (colStep))

// A count of a literal's rows or columns as an int; more than int can hold cannot be
// allocated.
inline int checkedCount(std::size_t count) {
  if (count > static_cast<std::size_t>(std::numeric_limits<int>::max())) failAllocation();
  return static_cast<int>(count);
}

// Copies count elements, in order, into a new array, which cannot overlap the source. g++ does
// not vectorise a loop that needs a run-time overlap check, or whose count may not be a multiple
// of the vector's, so a plain loop would copy one element at a time; told by restrict that there
// is no overlap, and given whole blocks, it copies them as it copies a plain loop on raw arrays.
// clang vectorises the plain loop with the check, and blocks or restrict would slow it
// (bench/user_builds.sh: CopyConstruct).
#if defined(__GNUC__) && !defined(__clang__)
template <typename T>
void copyIntoNew(const T* __restrict from, T* __restrict to, std::size_t count) {
  constexpr std::size_t block = 8;
  std::size_t k = 0;
  for (; k + block <= count; k += block) {
    for (std::size_t b = 0; b < block; ++b) to[k + b] = from[k + b];
  }
  for (; k < count; ++k) to[k] = from[k];
}
#else
template <typename T>
void copyIntoNew(const T* from, T* to, std::size_t count) {
  for (std::size_t k = 0; k < count; ++k) to[k] = from[k];
}
#endif

}  // namespace matrix::detail
