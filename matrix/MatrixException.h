/// @file
/// MatrixException: the one error type of the matrix library, and its stream operator.
#pragma once

// First: a build it refuses stops at its one #error, and the rest of the header is skipped.
#include "detail/config.h"

#if MATRIX_DETAIL_CAN_BUILD

#include <ostream>
#include <string>
#include <utility>

/// Carries a short text naming the failing operation and the cause, such as "get: OOB row".
///
/// Deliberately not derived from std::exception: callers catch it by its own type, and
/// allocation failure stays std::bad_alloc.
class MatrixException {
 public:
  /// An exception whose name is text: the operation, a colon, a blank and the cause.
  explicit MatrixException(std::string text) : name(std::move(text)) {}

  /// The text given at construction, as a copy, so that changing it leaves the exception as
  /// it was.
  std::string getName() const { return name; }

 private:
  std::string name;
};

/// Writes "Matrix Exception: " and the exception's text to os and returns os; adds no line end
/// and does not flush.
inline std::ostream& operator<<(std::ostream& os, const MatrixException& exception) {
  return os << "Matrix Exception: " << exception.getName();
}

#endif  // MATRIX_DETAIL_CAN_BUILD
