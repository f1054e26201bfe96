// The raw-array reference: the library's operations on plain heap arrays, with the same naive
// loops, the same copy-and-swap assignment and the same number and size of allocations, but no
// virtual calls and no checks. Only arrays that a caller could read before writing are zeroed,
// and every loop reads its counts and array pointers once, as careful code on raw arrays does:
// it is the floor for what the virtual interface costs.
#pragma once

#include <cstddef>
#include <memory>
#include <utility>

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

inline std::size_t sizeOf(int rowCount, int colCount) {
  return static_cast<std::size_t>(rowCount) * static_cast<std::size_t>(colCount);
}

// The entry of row i and column j, counted from 0; signed and as wide as a pointer, as the
// library's, so that compilers may step through a row instead of multiplying.
inline std::ptrdiff_t entry(int i, int j, int cols) {
  return static_cast<std::ptrdiff_t>(i) * cols + j;
}

// Sums and products wrap, as in the library.
inline int wrap(unsigned value) { return static_cast<int>(value); }
inline unsigned bits(int value) { return static_cast<unsigned>(value); }

struct RawMatrix {
  // Zeroed: a new matrix's elements are 0 until set.
  RawMatrix() : RawMatrix(1, 1) {}
  RawMatrix(int rowCount, int colCount)
      : rows(rowCount), cols(colCount), elements(new int[sizeOf(rowCount, colCount)]()) {}

  // A matrix whose every element the caller writes before reading any.
  static RawMatrix unset(int rowCount, int colCount) {
    return RawMatrix(rowCount, colCount, Array(new int[sizeOf(rowCount, colCount)]));
  }

  int& at(int i, int j) { return elements.get()[entry(i, j, cols)]; }

  int rows;
  int cols;
  Array elements;

 private:
  RawMatrix(int rowCount, int colCount, Array array)
      : rows(rowCount), cols(colCount), elements(std::move(array)) {}
};

// Copies every element of a same-shaped source.
inline void copyElements(RawMatrix& target, const RawMatrix& source) {
  const int rows = source.rows;
  const int cols = source.cols;
  const int* from = source.elements.get();
  int* to = target.elements.get();
  for (int i = 0; i < rows; ++i) {
    for (int j = 0; j < cols; ++j) to[entry(i, j, cols)] = from[entry(i, j, cols)];
  }
}

inline RawMatrix copyOf(const RawMatrix& source) {
  RawMatrix result = RawMatrix::unset(source.rows, source.cols);
  copyElements(result, source);
  return result;
}

// The library's swap of exact matrices, array for array: a new array for each side, filled
// from the other; the second side's array goes before the second new one is allocated.
inline void exchange(RawMatrix& a, RawMatrix& b) {
  RawMatrix forA = copyOf(b);
  b.elements.reset();
  RawMatrix forB = copyOf(a);
  b = std::move(forB);
  a = std::move(forA);
}

// The library's copy-and-swap assignment: a copy of the source, swapped with the target.
inline void assign(RawMatrix& target, const RawMatrix& source) {
  RawMatrix copy = copyOf(source);
  exchange(target, copy);
}

inline RawMatrix multiply(const RawMatrix& a, const RawMatrix& b) {
  const int rows = a.rows;
  const int inner = a.cols;
  const int cols = b.cols;
  const int* left = a.elements.get();
  const int* right = b.elements.get();
  RawMatrix result = RawMatrix::unset(rows, cols);
  int* to = result.elements.get();
  for (int i = 0; i < rows; ++i) {
    for (int j = 0; j < cols; ++j) {
      unsigned sum = 0;
      for (int k = 0; k < inner; ++k)
        sum += bits(left[entry(i, k, inner)]) * bits(right[entry(k, j, cols)]);
      to[entry(i, j, cols)] = wrap(sum);
    }
  }
  return result;
}

// Every element of the result from the element at the same position of a (and b).
template <typename Operation>
RawMatrix elementwise(const RawMatrix& a, Operation operation) {
  const int rows = a.rows;
  const int cols = a.cols;
  RawMatrix result = RawMatrix::unset(rows, cols);
  int* to = result.elements.get();
  for (int i = 0; i < rows; ++i) {
    for (int j = 0; j < cols; ++j) to[entry(i, j, cols)] = operation(entry(i, j, cols));
  }
  return result;
}

inline RawMatrix add(const RawMatrix& a, const RawMatrix& b) {
  const int* x = a.elements.get();
  const int* y = b.elements.get();
  return elementwise(a, [x, y](std::ptrdiff_t at) { return wrap(bits(x[at]) + bits(y[at])); });
}

inline RawMatrix subtract(const RawMatrix& a, const RawMatrix& b) {
  const int* x = a.elements.get();
  const int* y = b.elements.get();
  return elementwise(a, [x, y](std::ptrdiff_t at) { return wrap(bits(x[at]) - bits(y[at])); });
}

inline RawMatrix add(const RawMatrix& a, int scalar) {
  const int* x = a.elements.get();
  return elementwise(a,
                     [x, scalar](std::ptrdiff_t at) { return wrap(bits(x[at]) + bits(scalar)); });
}

inline RawMatrix transpose(const RawMatrix& a) {
  const int rows = a.cols;
  const int cols = a.rows;
  const int* from = a.elements.get();
  RawMatrix result = RawMatrix::unset(rows, cols);
  int* to = result.elements.get();
  for (int i = 0; i < rows; ++i) {
    for (int j = 0; j < cols; ++j) to[entry(i, j, cols)] = from[entry(j, i, rows)];
  }
  return result;
}

// A matrix read as a strided array, as the library reaches its views of exact matrices: (i, j),
// counted from 0, is origin[i * rowStep + j * colStep]. Counts and steps are read once, as the
// library's are when an operation starts.
template <typename Element>
struct Strided {
  Element& at(int i, int j) const {
    return origin[static_cast<std::ptrdiff_t>(i) * rowStep +
                  static_cast<std::ptrdiff_t>(j) * colStep];
  }

  int rows;
  int cols;
  Element* origin;
  std::ptrdiff_t rowStep;
  std::ptrdiff_t colStep;
};

// value as the optimiser sees a value known only at run time: the library's loops get the steps
// of a view from resolving it, and an operation's arguments through a virtual call. With
// MATRIX_BENCH_REFERENCE_CONSTANTS defined the compiler sees through it, and folds literal steps
// and arguments into the loops (bench/views.sh shows both).
template <typename T>
T atRunTime(T value) {
#ifndef MATRIX_BENCH_REFERENCE_CONSTANTS
  asm volatile("" : "+r"(value));
#endif
  return value;
}

template <typename Element>
Strided<Element> atRunTime(Strided<Element> s) {
  return {atRunTime(s.rows), atRunTime(s.cols), atRunTime(s.origin), atRunTime(s.rowStep),
          atRunTime(s.colStep)};
}

inline Strided<int> whole(RawMatrix& g) { return {g.rows, g.cols, g.elements.get(), g.cols, 1}; }

inline Strided<const int> whole(const RawMatrix& g) {
  return {g.rows, g.cols, g.elements.get(), g.cols, 1};
}

// What a transposed view sees: counts and steps exchanged.
template <typename Element>
Strided<Element> transposed(const Strided<Element>& s) {
  return {s.cols, s.rows, s.origin, s.colStep, s.rowStep};
}

// What a block view sees: the rowCount x colCount block whose first element is (firstRow,
// firstCol), counted from 0.
template <typename Element>
Strided<Element> block(const Strided<Element>& s, int firstRow, int firstCol, int rowCount,
                       int colCount) {
  return {rowCount, colCount, &s.at(firstRow, firstCol), s.rowStep, s.colStep};
}

// The strided forms of the library's loops over views: the same order of loops and reads, the
// results in new arrays.

inline RawMatrix multiply(const Strided<const int>& left, const Strided<const int>& right) {
  const int rows = left.rows;
  const int inner = left.cols;
  const int cols = right.cols;
  RawMatrix result = RawMatrix::unset(rows, cols);
  int* to = result.elements.get();
  for (int i = 0; i < rows; ++i) {
    for (int j = 0; j < cols; ++j) {
      unsigned sum = 0;
      for (int k = 0; k < inner; ++k) sum += bits(left.at(i, k)) * bits(right.at(k, j));
      to[entry(i, j, cols)] = wrap(sum);
    }
  }
  return result;
}

inline RawMatrix add(const Strided<const int>& a, const Strided<const int>& b) {
  const int rows = a.rows;
  const int cols = a.cols;
  RawMatrix result = RawMatrix::unset(rows, cols);
  int* to = result.elements.get();
  for (int i = 0; i < rows; ++i) {
    for (int j = 0; j < cols; ++j)
      to[entry(i, j, cols)] = wrap(bits(a.at(i, j)) + bits(b.at(i, j)));
  }
  return result;
}

// Row target += factor x row source, both read before the write, rows counted from 0.
inline void rowAdd(const Strided<int>& s, int target, int source, int factor) {
  const int cols = s.cols;
  for (int j = 0; j < cols; ++j) {
    const int targetValue = s.at(target, j);
    const int scaled = wrap(bits(s.at(source, j)) * bits(factor));
    s.at(target, j) = wrap(bits(targetValue) + bits(scaled));
  }
}

inline RawMatrix copyOf(const Strided<const int>& source) {
  const int rows = source.rows;
  const int cols = source.cols;
  RawMatrix result = RawMatrix::unset(rows, cols);
  int* to = result.elements.get();
  for (int i = 0; i < rows; ++i) {
    for (int j = 0; j < cols; ++j) to[entry(i, j, cols)] = source.at(i, j);
  }
  return result;
}

// The same shape, then element by element until the first difference.
inline bool equals(const Strided<const int>& a, const Strided<const int>& b) {
  if (a.rows != b.rows || a.cols != b.cols) return false;
  const int rows = a.rows;
  const int cols = a.cols;
  for (int i = 0; i < rows; ++i) {
    for (int j = 0; j < cols; ++j) {
      if (a.at(i, j) != b.at(i, j)) return false;
    }
  }
  return true;
}

inline bool isZero(const Strided<const int>& s) {
  const int rows = s.rows;
  const int cols = s.cols;
  for (int i = 0; i < rows; ++i) {
    for (int j = 0; j < cols; ++j) {
      if (s.at(i, j) != 0) return false;
    }
  }
  return true;
}

// Assignment into a view: a snapshot of the source first, then its values copied into the
// target's elements.
inline void assign(const Strided<int>& target, const RawMatrix& source) {
  const RawMatrix snapshot = copyOf(source);
  const Strided<const int> from = atRunTime(whole(snapshot));
  const int rows = target.rows;
  const int cols = target.cols;
  for (int i = 0; i < rows; ++i) {
    for (int j = 0; j < cols; ++j) target.at(i, j) = from.at(i, j);
  }
}

// The workload program's steps, on raw matrices.
inline void workload() {
  constexpr int numRows = 100;
  constexpr int numCols = 100;
  constexpr int numMatrices = 50;

  RawMatrix work(numRows, numCols);
  RawMatrix operands[numMatrices];

  for (int i = 0; i < numMatrices; ++i) assign(operands[i], RawMatrix(numRows, numCols));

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
    const RawMatrix transposed = transpose(operands[i]);
    assign(work, subtract(work, transposed));
  }
}

}  // namespace reference
