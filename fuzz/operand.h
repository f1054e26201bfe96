// The implementations a step runs on, its operands, and the orders operations read them in.
#pragma once

#include <matrix/Matrix.h>
#include <matrix/Views.h>

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "reference_model.h"
#include "support/matrix_test_doubles.h"

namespace matrix_fuzz {

using matrix_test::basePartIsEmpty;
using matrix_test::ForwardingMatrix;
using matrix_test::StoredElsewhereMatrix;

// The implementations every step runs on; each slot holds one matrix of each.
enum Implementation : std::size_t { Exact, Forwarding, StoredElsewhere, ImplementationCount };
inline const char* const implementationNames[ImplementationCount] = {
    "the exact matrix", "the forwarding matrix", "the stored-elsewhere matrix"};

// Builds an implementation from what Matrix<T>'s own constructors take: nothing, a shape, or a
// matrix to copy.
template <typename T = int, typename... Args>
inline std::unique_ptr<Matrix<T>> make(std::size_t implementation, const Args&... args) {
  if (implementation == Exact) return std::make_unique<Matrix<T>>(args...);
  if (implementation == Forwarding) return std::make_unique<ForwardingMatrix<T>>(args...);
  return std::make_unique<StoredElsewhereMatrix<T>>(args...);
}

using SlotMatrices = std::array<std::unique_ptr<Matrix<int>>, ImplementationCount>;
using ReadOnlyViews = std::array<std::unique_ptr<ReadOnlyView<int>>, ImplementationCount>;

// What an operation reads: one matrix of each implementation, all presenting model's values. A
// slot's own matrices, read-only views of them, or the top views of a stack (viewName then says
// which). A view of a block that lies partly outside its matrix refuses some reads: refused then
// holds each position's text, or null where the read succeeds, and model holds 0 there.
struct Operand {
  std::array<const Matrix<int>*, ImplementationCount> matrices{};
  Model model;
  std::string viewName;
  std::vector<const char*> refused;

  // Whether both are the same matrices, so that an operation on the two reads each matrix twice.
  bool sameAs(const Operand& other) const { return matrices[Exact] == other.matrices[Exact]; }
  std::string describe(std::size_t implementation) const {
    return viewName + implementationNames[implementation];
  }
  // Whether some read of a position of its shape is refused.
  bool stale() const { return !refused.empty(); }
  const char* refusalAt(int row, int col) const {
    return refused.empty() ? nullptr : refused[model.index(row, col)];
  }
};

// The text of the first read an operation makes of its operands that is refused, in the order it
// reads them; null when every read succeeds.

// Row by row, as a copy, a rendering and the element-wise operations read.
inline const char* rowMajorRefusal(const Operand& m) {
  for (int i = 1; m.stale() && i <= m.model.rows; ++i) {
    for (int j = 1; j <= m.model.cols; ++j) {
      if (const char* text = m.refusalAt(i, j)) return text;
    }
  }
  return nullptr;
}

// Column by column, as transpose reads.
inline const char* columnMajorRefusal(const Operand& m) {
  for (int j = 1; m.stale() && j <= m.model.cols; ++j) {
    for (int i = 1; i <= m.model.rows; ++i) {
      if (const char* text = m.refusalAt(i, j)) return text;
    }
  }
  return nullptr;
}

// Row by row over a shape both have, a's element before b's, as add and subtract read.
inline const char* pairwiseRefusal(const Operand& a, const Operand& b) {
  for (int i = 1; (a.stale() || b.stale()) && i <= a.model.rows; ++i) {
    for (int j = 1; j <= a.model.cols; ++j) {
      if (const char* text = a.refusalAt(i, j)) return text;
      if (const char* text = b.refusalAt(i, j)) return text;
    }
  }
  return nullptr;
}

// For a.cols == b.rows: a's (i, k) before b's (k, j), k inmost, j outside it and i outermost, as
// multiply reads.
inline const char* productRefusal(const Operand& a, const Operand& b) {
  for (int i = 1; (a.stale() || b.stale()) && i <= a.model.rows; ++i) {
    for (int j = 1; j <= b.model.cols; ++j) {
      for (int k = 1; k <= a.model.cols; ++k) {
        if (const char* text = a.refusalAt(i, k)) return text;
        if (const char* text = b.refusalAt(k, j)) return text;
      }
    }
  }
  return nullptr;
}

// Down the diagonal of a square matrix, as trace reads.
inline const char* diagonalRefusal(const Operand& m) {
  for (int i = 1; m.stale() && i <= m.model.rows; ++i) {
    if (const char* text = m.refusalAt(i, i)) return text;
  }
  return nullptr;
}

}  // namespace matrix_fuzz
