// Matrix<int> against the raw-array reference, operation by operation and for the whole
// workload, so that what the virtual interface costs in a given build shows as a ratio. Runs are
// named side/operation/n: Library/Multiply/100 against Reference/Multiply/100.
#include <benchmark/benchmark.h>
#include <matrix/Matrix.h>
#include <workload/workload.h>

#include <type_traits>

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

// Copy-and-swap: a copy of the source, a saved copy of that, and both sides resized and written.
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

// The workload program's run and the reference program's, called as those programs call them.
BENCHMARK_CAPTURE(Library, Workload, workload::run)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Reference, Workload, reference::workload)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
