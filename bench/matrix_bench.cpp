// Matrix<int> against the raw-array reference, operation by operation and for the whole
// workload, so that what the virtual interface costs in a given build shows as a ratio. Runs are
// named side/operation/n: Library/Multiply/100 against Reference/Multiply/100.
#include <benchmark/benchmark.h>
#include <matrix/Matrix.h>
#include <matrix/Views.h>
#include <workload/workload.h>

#include <cstddef>
#include <type_traits>
#include <utility>
#include <vector>

#include "reference_matrix.h"

#ifdef MATRIX_BENCH_EIGEN
#include <Eigen/Core>
#endif

namespace {

// Mixed small values, so that no product or sum is trivially zero.
int valueAt(int i, int j, int seed) { return (i * 31 + j * 17 + seed) % 1000 - 500; }

Matrix<int> libraryMatrix(int n, int seed) {
  Matrix<int> m(n, n);
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= n; ++j) m.set(i, j, valueAt(i, j, seed));
  }
  return m;
}

reference::RawMatrix referenceMatrix(int n, int seed) {
  reference::RawMatrix g(n, n);
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) g.at(i, j) = valueAt(i + 1, j + 1, seed);
  }
  return g;
}

// Read-only use of the whole object: its elements must exist, but its vtable pointer is left
// alone, so the next iteration sees the same object the last one did.
template <typename T>
void keep(const T& value) {
  benchmark::DoNotOptimize(value);
}

// One call of an operation, the result's allocation and release included. Out of line, with the
// operands passed in by reference, so that the operation runs as it does for any caller holding
// a matrix by reference, and not as the inliner happens to treat objects it can see (clang
// inlines and devirtualises a product of two locals here, but not in the workload); callgrind
// counts exactly this call (bench/user_builds.sh). The reference pays the same call.
template <typename Operation, typename... Operands>
[[gnu::noinline]] void measured(Operation& operation, Operands&... operands) {
  if constexpr (std::is_void_v<std::invoke_result_t<Operation&, Operands&...>>) {
    operation(operands...);
    (keep(operands), ...);
  } else {
    const auto result = operation(operands...);
    keep(result);
  }
}

// An operation of no operands runs as it is; any other gets two different n x n operands, the
// first of which it may change.
template <typename MakeOperand, typename Operation>
void measure(benchmark::State& state, MakeOperand makeOperand, Operation& operation) {
  if constexpr (std::is_invocable_v<Operation&>) {
    for (auto _ : state) measured(operation);
  } else {
    const auto n = static_cast<int>(state.range(0));
    auto a = makeOperand(n, 1);
    const auto b = makeOperand(n, 2);
    for (auto _ : state) measured(operation, a, b);
  }
}

template <typename Operation>
void Library(benchmark::State& state, Operation operation) {
  measure(state, libraryMatrix, operation);
}

template <typename Operation>
void Reference(benchmark::State& state, Operation operation) {
  measure(state, referenceMatrix, operation);
}

#ifdef MATRIX_BENCH_EIGEN
// What a blocked, vectorised product reaches on the same data; not a like-for-like pair.
using Dense = Eigen::Matrix<int, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;

Dense denseMatrix(int n, int seed) {
  Dense d(n, n);
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) d(i, j) = valueAt(i + 1, j + 1, seed);
  }
  return d;
}

template <typename Operation>
void EigenDense(benchmark::State& state, Operation operation) {
  measure(state, denseMatrix, operation);
}
#endif

// The operands of an operation on views, made once per run at n: both writable, since a writable
// view needs a matrix it may change.
enum class ViewOperands {
  square,            // two n x n matrices
  doubled,           // two 2n x 2n matrices, for n x n blocks of them
  doubledAndSquare,  // a 2n x 2n matrix and an n x n one, to assign into a block of the first
  andItsTranspose,   // an n x n matrix and its transpose, so that the transposed view of the
                     // first equals the second at every element
  zeroAndSquare,     // an n x n matrix of zeros, so that every element is read, and another
};

// How each side makes its matrices.
struct LibrarySide {
  static Matrix<int> make(int n, int seed) { return libraryMatrix(n, seed); }
  static Matrix<int> zero(int n) { return Matrix<int>(n, n); }
  static Matrix<int> transposeOf(const Matrix<int>& m) { return m.transpose(); }
};

struct ReferenceSide {
  static reference::RawMatrix make(int n, int seed) { return referenceMatrix(n, seed); }
  static reference::RawMatrix zero(int n) { return reference::RawMatrix(n, n); }
  static reference::RawMatrix transposeOf(const reference::RawMatrix& m) {
    return reference::transpose(m);
  }
};

template <typename Side>
auto makeOperands(ViewOperands kind, int n) {
  switch (kind) {
    case ViewOperands::doubled:
      return std::pair(Side::make(2 * n, 1), Side::make(2 * n, 2));
    case ViewOperands::doubledAndSquare:
      return std::pair(Side::make(2 * n, 1), Side::make(n, 2));
    case ViewOperands::andItsTranspose: {
      auto first = Side::make(n, 1);
      auto second = Side::transposeOf(first);
      return std::pair(std::move(first), std::move(second));
    }
    case ViewOperands::zeroAndSquare:
      return std::pair(Side::zero(n), Side::make(n, 2));
    case ViewOperands::square:
      break;
  }
  return std::pair(Side::make(n, 1), Side::make(n, 2));
}

template <typename Side, typename Operation>
void measureViews(benchmark::State& state, ViewOperands kind, Operation& operation) {
  auto [a, b] = makeOperands<Side>(kind, static_cast<int>(state.range(0)));
  for (auto _ : state) measured(operation, a, b);
}

template <typename Operation>
void LibraryViews(benchmark::State& state, ViewOperands kind, Operation operation) {
  measureViews<LibrarySide>(state, kind, operation);
}

template <typename Operation>
void ReferenceStrided(benchmark::State& state, ViewOperands kind, Operation operation) {
  measureViews<ReferenceSide>(state, kind, operation);
}

void sizes(benchmark::internal::Benchmark* b) {
  for (const int n : {10, 25, 50, 100, 200, 400}) b->Arg(n);
}

using reference::RawMatrix;

}  // namespace

BENCHMARK_CAPTURE(Library, GetSet, [](Matrix<int>& m, const Matrix<int>&) {
  for (int i = 1; i <= m.getRows(); ++i) {
    for (int j = 1; j <= m.getCols(); ++j) m.set(i, j, m.get(i, j) ^ 1);
  }
})->Apply(sizes);
BENCHMARK_CAPTURE(Reference, GetSet, [](RawMatrix& g, const RawMatrix&) {
  for (int i = 0; i < g.rows; ++i) {
    for (int j = 0; j < g.cols; ++j) g.at(i, j) = g.at(i, j) ^ 1;
  }
})->Apply(sizes);

BENCHMARK_CAPTURE(Library, CopyConstruct, [](const Matrix<int>& a, const Matrix<int>&) {
  return Matrix<int>(a);
})->Apply(sizes);
BENCHMARK_CAPTURE(Reference, CopyConstruct, [](const RawMatrix& a, const RawMatrix&) {
  return reference::copyOf(a);
})->Apply(sizes);

// Copy-and-swap: a copy of the source, then a new array for each side of the swap.
BENCHMARK_CAPTURE(Library, Assign,
                  [](Matrix<int>& target, const Matrix<int>& source) { target = source; })
    ->Apply(sizes)
    ->Arg(256);
BENCHMARK_CAPTURE(Reference, Assign,
                  [](RawMatrix& target, const RawMatrix& source) {
                    reference::assign(target, source);
                  })
    ->Apply(sizes)
    ->Arg(256);

BENCHMARK_CAPTURE(Library, Add, [](const Matrix<int>& a, const Matrix<int>& b) {
  return a.add(b);
})->Apply(sizes);
BENCHMARK_CAPTURE(Reference, Add, [](const RawMatrix& a, const RawMatrix& b) {
  return reference::add(a, b);
})->Apply(sizes);

BENCHMARK_CAPTURE(Library, Subtract, [](const Matrix<int>& a, const Matrix<int>& b) {
  return a.subtract(b);
})->Apply(sizes);
BENCHMARK_CAPTURE(Reference, Subtract, [](const RawMatrix& a, const RawMatrix& b) {
  return reference::subtract(a, b);
})->Apply(sizes);

BENCHMARK_CAPTURE(Library, Transpose, [](const Matrix<int>& a, const Matrix<int>&) {
  return a.transpose();
})->Apply(sizes);
BENCHMARK_CAPTURE(Reference, Transpose, [](const RawMatrix& a, const RawMatrix&) {
  return reference::transpose(a);
})->Apply(sizes);

BENCHMARK_CAPTURE(Library, AddScalar, [](const Matrix<int>& a, const Matrix<int>&) {
  return a.add(7);
})->Apply(sizes);
BENCHMARK_CAPTURE(Reference, AddScalar, [](const RawMatrix& a, const RawMatrix&) {
  return reference::add(a, 7);
})->Apply(sizes);

// The compound forms on an exact matrix, against the loop a user writes on a plain array, which
// changes it in place.
BENCHMARK_CAPTURE(Library, AddInPlace, [](Matrix<int>& a, const Matrix<int>& b) {
  a += b;
})->Apply(sizes);
BENCHMARK_CAPTURE(Reference, AddInPlace, [](RawMatrix& a, const RawMatrix& b) {
  const int rows = a.rows;
  const int cols = a.cols;
  int* x = a.elements.get();
  const int* y = b.elements.get();
  for (int i = 0; i < rows; ++i) {
    for (int j = 0; j < cols; ++j) {
      const std::ptrdiff_t at = reference::entry(i, j, cols);
      x[at] = reference::wrap(reference::bits(x[at]) + reference::bits(y[at]));
    }
  }
})->Apply(sizes);

BENCHMARK_CAPTURE(Library, TimesScalarInPlace, [](Matrix<int>& a, const Matrix<int>&) {
  a *= 3;
})->Apply(sizes);
BENCHMARK_CAPTURE(Reference, TimesScalarInPlace, [](RawMatrix& a, const RawMatrix&) {
  const int rows = a.rows;
  const int cols = a.cols;
  int* x = a.elements.get();
  for (int i = 0; i < rows; ++i) {
    for (int j = 0; j < cols; ++j) {
      const std::ptrdiff_t at = reference::entry(i, j, cols);
      x[at] = reference::wrap(reference::bits(x[at]) * 3U);
    }
  }
})->Apply(sizes);

// The elements as a vector, against the vector's own copy of the array.
BENCHMARK_CAPTURE(Library, ToVector, [](const Matrix<int>& a, const Matrix<int>&) {
  return matrix::toVector(a);
})->Apply(sizes);
BENCHMARK_CAPTURE(Reference, ToVector, [](const RawMatrix& a, const RawMatrix&) {
  const int* p = a.elements.get();
  return std::vector<int>(p, p + reference::sizeOf(a.rows, a.cols));
})->Apply(sizes);

// The elements of a transposed view as a vector, against the loop a user writes to gather a
// plain array's columns into one.
BENCHMARK_CAPTURE(Library, TransposedToVector, [](const Matrix<int>& a, const Matrix<int>&) {
  return matrix::toVector(ReadOnlyTransposedView<int>(a));
})->Apply(sizes);
BENCHMARK_CAPTURE(Reference, TransposedToVector, [](const RawMatrix& a, const RawMatrix&) {
  const int rows = a.rows;
  const int cols = a.cols;
  const int* p = a.elements.get();
  std::vector<int> values(reference::sizeOf(cols, rows));
  std::size_t k = 0;
  for (int j = 0; j < cols; ++j) {
    for (int i = 0; i < rows; ++i) values[k++] = p[reference::entry(i, j, cols)];
  }
  return values;
})->Apply(sizes);

// The element-wise functions on an exact matrix, with functions that touch nothing but their
// arguments and a local, against the loops a user writes over a plain array.
BENCHMARK_CAPTURE(Library, Transform, [](const Matrix<int>& a, const Matrix<int>&) {
  return matrix::transform(a, [](int v) { return 2 * v + 1; });
})->Apply(sizes);
BENCHMARK_CAPTURE(Reference, Transform, [](const RawMatrix& a, const RawMatrix&) {
  const int rows = a.rows;
  const int cols = a.cols;
  const int* p = a.elements.get();
  RawMatrix result = RawMatrix::unset(rows, cols);
  int* out = result.elements.get();
  for (int i = 0; i < rows; ++i) {
    for (int j = 0; j < cols; ++j) {
      const std::ptrdiff_t at = reference::entry(i, j, cols);
      out[at] = 2 * p[at] + 1;
    }
  }
  return result;
})->Apply(sizes);

BENCHMARK_CAPTURE(Library, ForEach, [](const Matrix<int>& a, const Matrix<int>&) {
  int total = 0;
  matrix::forEach(a, [&](int, int, int v) { total += v; });
  return total;
})->Apply(sizes);
BENCHMARK_CAPTURE(Reference, ForEach, [](const RawMatrix& a, const RawMatrix&) {
  const int rows = a.rows;
  const int cols = a.cols;
  const int* p = a.elements.get();
  int total = 0;
  for (int i = 0; i < rows; ++i) {
    for (int j = 0; j < cols; ++j) total += p[reference::entry(i, j, cols)];
  }
  return total;
})->Apply(sizes);

BENCHMARK_CAPTURE(Library, Multiply,
                  [](const Matrix<int>& a, const Matrix<int>& b) { return a.multiply(b); })
    ->Apply(sizes)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Reference, Multiply,
                  [](const RawMatrix& a, const RawMatrix& b) { return reference::multiply(a, b); })
    ->Apply(sizes)
    ->Unit(benchmark::kMicrosecond);
#ifdef MATRIX_BENCH_EIGEN
BENCHMARK_CAPTURE(EigenDense, Multiply,
                  [](const Dense& a, const Dense& b) -> Dense { return a * b; })
    ->Apply(sizes)
    ->Unit(benchmark::kMicrosecond);
#endif

// Operations on the library's views of exact matrices, at n = 10 and 100, against the same loops
// over strided arrays: what reaching views as strided arrays leaves of the cost of a view, the
// cost per call showing at n = 10, that per element at n = 100. Blocks are n x n, at
// (n / 2 + 1, n / 2 + 1) of 2n x 2n matrices.
namespace {

using reference::atRunTime;
using reference::Strided;
using reference::whole;

Strided<int> centreBlock(RawMatrix& g) {
  const int n = g.rows / 2;
  return reference::block(whole(g), n / 2, n / 2, n, n);
}

Strided<const int> centreBlock(const RawMatrix& g) {
  const int n = g.rows / 2;
  return reference::block(whole(g), n / 2, n / 2, n, n);
}

void viewSizes(benchmark::internal::Benchmark* b) { b->Arg(10)->Arg(100); }

}  // namespace

// The product with a transposed view, beside the transpose copied first, which the view avoids.
BENCHMARK_CAPTURE(LibraryViews, TransposedViewProduct, ViewOperands::square,
                  [](const Matrix<int>& a, Matrix<int>& b) { return a * TransposedView<int>(b); })
    ->Apply(viewSizes);
BENCHMARK_CAPTURE(ReferenceStrided, TransposedViewProduct, ViewOperands::square,
                  [](const RawMatrix& a, const RawMatrix& b) {
                    return reference::multiply(atRunTime(whole(a)),
                                               atRunTime(reference::transposed(whole(b))));
                  })
    ->Apply(viewSizes);
BENCHMARK_CAPTURE(LibraryViews, TransposeCopyProduct, ViewOperands::square,
                  [](const Matrix<int>& a, const Matrix<int>& b) { return a * b.transpose(); })
    ->Apply(viewSizes);
BENCHMARK_CAPTURE(ReferenceStrided, TransposeCopyProduct, ViewOperands::square,
                  [](const RawMatrix& a, const RawMatrix& b) {
                    return reference::multiply(a, reference::transpose(b));
                  })
    ->Apply(viewSizes);

BENCHMARK_CAPTURE(LibraryViews, BlockSum, ViewOperands::doubled,
                  [](Matrix<int>& a, Matrix<int>& b) {
                    const int n = a.getRows() / 2;
                    return BlockView<int>(a, n / 2 + 1, n / 2 + 1, n, n) +
                           BlockView<int>(b, n / 2 + 1, n / 2 + 1, n, n);
                  })
    ->Apply(viewSizes);
BENCHMARK_CAPTURE(ReferenceStrided, BlockSum, ViewOperands::doubled,
                  [](const RawMatrix& a, const RawMatrix& b) {
                    return reference::add(atRunTime(centreBlock(a)), atRunTime(centreBlock(b)));
                  })
    ->Apply(viewSizes);
// The same with a read-only block on the left: two kinds of view in one operation.
BENCHMARK_CAPTURE(LibraryViews, ReadOnlyBlockSum, ViewOperands::doubled,
                  [](const Matrix<int>& a, Matrix<int>& b) {
                    const int n = a.getRows() / 2;
                    return ReadOnlyBlockView<int>(a, n / 2 + 1, n / 2 + 1, n, n) +
                           BlockView<int>(b, n / 2 + 1, n / 2 + 1, n, n);
                  })
    ->Apply(viewSizes);
BENCHMARK_CAPTURE(ReferenceStrided, ReadOnlyBlockSum, ViewOperands::doubled,
                  [](const RawMatrix& a, const RawMatrix& b) {
                    return reference::add(atRunTime(centreBlock(a)), atRunTime(centreBlock(b)));
                  })
    ->Apply(viewSizes);

// A column operation: row 1 += 3 x row 2 of the transposed view.
BENCHMARK_CAPTURE(LibraryViews, TransposedViewRowAdd, ViewOperands::square,
                  [](Matrix<int>& a, const Matrix<int>&) {
                    TransposedView<int>(a).rowAdd(1, 2, 3);
                  })
    ->Apply(viewSizes);
BENCHMARK_CAPTURE(ReferenceStrided, TransposedViewRowAdd, ViewOperands::square,
                  [](RawMatrix& a, const RawMatrix&) {
                    reference::rowAdd(atRunTime(reference::transposed(whole(a))), atRunTime(0),
                                      atRunTime(1), atRunTime(3));
                  })
    ->Apply(viewSizes);

// A copy of a transposed view of a block.
BENCHMARK_CAPTURE(LibraryViews, ViewOfViewCopy, ViewOperands::doubled,
                  [](Matrix<int>& a, const Matrix<int>&) {
                    const int n = a.getRows() / 2;
                    BlockView<int> block(a, n / 2 + 1, n / 2 + 1, n, n);
                    return Matrix<int>(TransposedView<int>(block));
                  })
    ->Apply(viewSizes);
BENCHMARK_CAPTURE(ReferenceStrided, ViewOfViewCopy, ViewOperands::doubled,
                  [](const RawMatrix& a, const RawMatrix&) {
                    return reference::copyOf(atRunTime(reference::transposed(centreBlock(a))));
                  })
    ->Apply(viewSizes);

// Predicates that read every element: the view equals the matrix, and the matrix is zero.
BENCHMARK_CAPTURE(LibraryViews, ReadOnlyTransposedEquals, ViewOperands::andItsTranspose,
                  [](const Matrix<int>& a, const Matrix<int>& b) {
                    return ReadOnlyTransposedView<int>(a).equals(b);
                  })
    ->Apply(viewSizes);
BENCHMARK_CAPTURE(ReferenceStrided, ReadOnlyTransposedEquals, ViewOperands::andItsTranspose,
                  [](const RawMatrix& a, const RawMatrix& b) {
                    return reference::equals(atRunTime(reference::transposed(whole(a))),
                                             atRunTime(whole(b)));
                  })
    ->Apply(viewSizes);
BENCHMARK_CAPTURE(LibraryViews, ReadOnlyTransposedIsZero, ViewOperands::zeroAndSquare,
                  [](const Matrix<int>& a, const Matrix<int>&) {
                    return ReadOnlyTransposedView<int>(a).isZero();
                  })
    ->Apply(viewSizes);
BENCHMARK_CAPTURE(ReferenceStrided, ReadOnlyTransposedIsZero, ViewOperands::zeroAndSquare,
                  [](const RawMatrix& a, const RawMatrix&) {
                    return reference::isZero(atRunTime(reference::transposed(whole(a))));
                  })
    ->Apply(viewSizes);

// Assignment into a block: a snapshot of the source, then its values copied into the block.
BENCHMARK_CAPTURE(LibraryViews, BlockAssign, ViewOperands::doubledAndSquare,
                  [](Matrix<int>& a, const Matrix<int>& b) {
                    const int n = b.getRows();
                    BlockView<int>(a, n / 2 + 1, n / 2 + 1, n, n) = b;
                  })
    ->Apply(viewSizes);
BENCHMARK_CAPTURE(ReferenceStrided, BlockAssign, ViewOperands::doubledAndSquare,
                  [](RawMatrix& a, const RawMatrix& b) {
                    reference::assign(atRunTime(centreBlock(a)), b);
                  })
    ->Apply(viewSizes);

// The workload program's run and the reference program's, called as those programs call them.
BENCHMARK_CAPTURE(Library, Workload, workload::run)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Reference, Workload, reference::workload)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
