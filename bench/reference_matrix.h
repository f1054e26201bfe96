// The raw-array reference: the library's operations on plain heap arrays, with the same naive
// loops and the same number, size and zeroing of allocations, but no virtual calls and no checks.
// It is the yardstick for what the virtual interface costs.
#pragma once

#include <cstddef>
#include <memory>

namespace reference {

// Makes the array's contents count as read before it is freed, so that no store the library
// would have to make can be dropped here as dead.
struct KeepAndDelete {
  void operator()(int* elements) const {
    asm volatile("" : : "r"(elements) : "memory");
    delete[] elements;
  }
};

using Array = std::unique_ptr<int[], KeepAndDelete>;

// Zeroed, like the library's element arrays.
inline Array allocate(int rowCount, int colCount) {
  return Array(new int[static_cast<std::size_t>(rowCount) * static_cast<std::size_t>(colCount)]());
}

// Sums and products wrap, as in the library.
inline int wrap(unsigned value) { return static_cast<int>(value); }

struct Grid {
  Grid() : Grid(1, 1) {}
  Grid(int rowCount, int colCount)
      : rows(rowCount), cols(colCount), elements(allocate(rowCount, colCount)) {}

  int& at(int i, int j) { return elements[static_cast<std::size_t>(i * cols + j)]; }
  int at(int i, int j) const { return elements[static_cast<std::size_t>(i * cols + j)]; }

  // As the library's resize: the new array first, then the old one goes.
  void resize(int rowCount, int colCount) {
    Array fresh = allocate(rowCount, colCount);
    rows = rowCount;
    cols = colCount;
    elements = std::move(fresh);
  }

  int rows;
  int cols;
  Array elements;
};

// Copies every element of a same-shaped source.
inline void copyElements(Grid& target, const Grid& source) {
  for (int i = 0; i < source.rows; ++i) {
    for (int j = 0; j < source.cols; ++j) target.at(i, j) = source.at(i, j);
  }
}

inline Grid copyOf(const Grid& source) {
  Grid result(source.rows, source.cols);
  copyElements(result, source);
  return result;
}

// The library's copy-and-swap assignment, array for array: a copy of the source, a saved copy
// of that, then both sides resized before their elements are copied across.
inline void assign(Grid& target, const Grid& source) {
  Grid copy = copyOf(source);
  const Grid saved = copyOf(copy);
  copy.resize(target.rows, target.cols);
  copyElements(copy, target);
  target.resize(saved.rows, saved.cols);
  copyElements(target, saved);
}

inline Grid multiply(const Grid& a, const Grid& b) {
  Grid result(a.rows, b.cols);
  for (int i = 0; i < a.rows; ++i) {
    for (int j = 0; j < b.cols; ++j) {
      unsigned sum = 0;
      for (int k = 0; k < a.cols; ++k) {
        sum += static_cast<unsigned>(a.at(i, k)) * static_cast<unsigned>(b.at(k, j));
      }
      result.at(i, j) = wrap(sum);
    }
  }
  return result;
}

template <typename Operation>
Grid combine(const Grid& a, const Grid& b, Operation operation) {
  Grid result(a.rows, a.cols);
  for (int i = 0; i < a.rows; ++i) {
    for (int j = 0; j < a.cols; ++j) result.at(i, j) = operation(a.at(i, j), b.at(i, j));
  }
  return result;
}

inline Grid add(const Grid& a, const Grid& b) {
  return combine(
      a, b, [](int x, int y) { return wrap(static_cast<unsigned>(x) + static_cast<unsigned>(y)); });
}

inline Grid subtract(const Grid& a, const Grid& b) {
  return combine(
      a, b, [](int x, int y) { return wrap(static_cast<unsigned>(x) - static_cast<unsigned>(y)); });
}

inline Grid add(const Grid& a, int scalar) {
  Grid result(a.rows, a.cols);
  for (int i = 0; i < a.rows; ++i) {
    for (int j = 0; j < a.cols; ++j) {
      result.at(i, j) = wrap(static_cast<unsigned>(a.at(i, j)) + static_cast<unsigned>(scalar));
    }
  }
  return result;
}

inline Grid transpose(const Grid& a) {
  Grid result(a.cols, a.rows);
  for (int i = 0; i < a.cols; ++i) {
    for (int j = 0; j < a.rows; ++j) result.at(i, j) = a.at(j, i);
  }
  return result;
}

// The workload program's steps, on grids.
inline void workload() {
  constexpr int numRows = 100;
  constexpr int numCols = 100;
  constexpr int numMatrices = 50;

  Grid work(numRows, numCols);
  Grid operands[numMatrices];

  for (int i = 0; i < numMatrices; ++i) assign(operands[i], Grid(numRows, numCols));

  int counter = 0;
  for (int pass = 0; pass < numMatrices; ++pass) {
    for (int c = 0; c < numCols; ++c) {
      for (int r = 0; r < numRows; ++r) {
        work.at(r, c) = counter;
        ++counter;
      }
    }
  }

  assign(work, operands[0]);
  for (int i = 1; i < numMatrices; ++i) assign(work, multiply(work, operands[i]));
  for (int i = 0; i < numMatrices; ++i) assign(work, add(work, operands[i]));
  for (int i = 0; i < numMatrices; ++i) {
    const Grid transposed = transpose(operands[i]);
    assign(work, subtract(work, transposed));
  }
}

}  // namespace reference
