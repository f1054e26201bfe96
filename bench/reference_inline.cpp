// The workload on raw arrays as a C programmer writes it: plain heap arrays, a function per
// operation, and the loops and index arithmetic written out inline, so that an unoptimised build
// makes no call per element (bench/reference_matrix.h makes several there, through unique_ptr,
// entry() and lambdas). The same steps, loops, sums, allocations and copy-and-swap assignment as
// reference_matrix.h; each operation compares the shapes once, as the library does, and checks
// no position (bench/debug_builds.sh).
#include <cstddef>
#include <cstdlib>

namespace {

struct Raw {
  int rows;
  int cols;
  int* elements;
};

// Every element written before any is read.
Raw unset(int rows, int cols) {
  return {rows, cols, new int[static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols)]};
}

// Every element 0.
Raw zeroed(int rows, int cols) {
  return {rows, cols, new int[static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols)]()};
}

// The contents count as read before the array goes, so that no store the library has to make
// can be dropped here as dead.
void release(Raw& m) {
  asm volatile("" : : "r"(m.elements) : "memory");
  delete[] m.elements;
  m.elements = nullptr;
}

// Every element of a same-shaped source into target.
void copyElements(Raw& target, const Raw& source) {
  const int rows = source.rows;
  const int cols = source.cols;
  const int* from = source.elements;
  int* to = target.elements;
  for (int i = 0; i < rows; ++i) {
    for (int j = 0; j < cols; ++j) {
      to[static_cast<std::ptrdiff_t>(i) * cols + j] =
          from[static_cast<std::ptrdiff_t>(i) * cols + j];
    }
  }
}

Raw copyOf(const Raw& source) {
  Raw result = unset(source.rows, source.cols);
  copyElements(result, source);
  return result;
}

// reference_matrix.h's swap: a new array for each side, filled from the other; the second
// side's array goes before the second new one is allocated.
void exchange(Raw& a, Raw& b) {
  Raw forA = copyOf(b);
  release(b);
  Raw forB = copyOf(a);
  release(a);
  a = forA;
  b = forB;
}

// reference_matrix.h's assign: a copy of the source, swapped with the target.
void assign(Raw& target, const Raw& source) {
  Raw copy = copyOf(source);
  exchange(target, copy);
  release(copy);
}

// The same from a temporary, which then goes.
void assignFrom(Raw& target, Raw source) {
  assign(target, source);
  release(source);
}

// Products and sums wrap, in unsigned arithmetic, as in the library.
Raw multiply(const Raw& a, const Raw& b) {
  if (a.cols != b.rows) std::abort();
  const int rows = a.rows;
  const int inner = a.cols;
  const int cols = b.cols;
  const int* left = a.elements;
  const int* right = b.elements;
  Raw result = unset(rows, cols);
  int* to = result.elements;
  for (int i = 0; i < rows; ++i) {
    for (int j = 0; j < cols; ++j) {
      unsigned sum = 0;
      for (int k = 0; k < inner; ++k) {
        sum += static_cast<unsigned>(left[static_cast<std::ptrdiff_t>(i) * inner + k]) *
               static_cast<unsigned>(right[static_cast<std::ptrdiff_t>(k) * cols + j]);
      }
      to[static_cast<std::ptrdiff_t>(i) * cols + j] = static_cast<int>(sum);
    }
  }
  return result;
}

Raw add(const Raw& a, const Raw& b) {
  if (a.rows != b.rows || a.cols != b.cols) std::abort();
  const int rows = a.rows;
  const int cols = a.cols;
  const int* x = a.elements;
  const int* y = b.elements;
  Raw result = unset(rows, cols);
  int* to = result.elements;
  for (int i = 0; i < rows; ++i) {
    for (int j = 0; j < cols; ++j) {
      const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(i) * cols + j;
      to[at] = static_cast<int>(static_cast<unsigned>(x[at]) + static_cast<unsigned>(y[at]));
    }
  }
  return result;
}

Raw subtract(const Raw& a, const Raw& b) {
  if (a.rows != b.rows || a.cols != b.cols) std::abort();
  const int rows = a.rows;
  const int cols = a.cols;
  const int* x = a.elements;
  const int* y = b.elements;
  Raw result = unset(rows, cols);
  int* to = result.elements;
  for (int i = 0; i < rows; ++i) {
    for (int j = 0; j < cols; ++j) {
      const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(i) * cols + j;
      to[at] = static_cast<int>(static_cast<unsigned>(x[at]) - static_cast<unsigned>(y[at]));
    }
  }
  return result;
}

Raw transpose(const Raw& a) {
  const int rows = a.cols;
  const int cols = a.rows;
  const int* from = a.elements;
  Raw result = unset(rows, cols);
  int* to = result.elements;
  for (int i = 0; i < rows; ++i) {
    for (int j = 0; j < cols; ++j) {
      to[static_cast<std::ptrdiff_t>(i) * cols + j] =
          from[static_cast<std::ptrdiff_t>(j) * rows + i];
    }
  }
  return result;
}

}  // namespace

// The workload program's steps, in its order.
int main() {
  constexpr int numRows = 100;
  constexpr int numCols = 100;
  constexpr int numMatrices = 50;

  Raw work = zeroed(numRows, numCols);
  Raw operands[numMatrices];
  for (Raw& operand : operands) operand = zeroed(1, 1);

  for (Raw& operand : operands) assignFrom(operand, zeroed(numRows, numCols));

  int counter = 0;
  for (int pass = 0; pass < numMatrices; ++pass) {
    for (int c = 0; c < numCols; ++c) {
      for (int r = 0; r < numRows; ++r) {
        work.elements[static_cast<std::ptrdiff_t>(r) * work.cols + c] = counter;
        ++counter;
      }
    }
  }

  assign(work, operands[0]);
  for (int i = 1; i < numMatrices; ++i) assignFrom(work, multiply(work, operands[i]));
  for (int i = 0; i < numMatrices; ++i) assignFrom(work, add(work, operands[i]));
  for (int i = 0; i < numMatrices; ++i) {
    Raw transposed = transpose(operands[i]);
    assignFrom(work, subtract(work, transposed));
    release(transposed);
  }

  for (Raw& operand : operands) release(operand);
  release(work);
  return 0;
}
