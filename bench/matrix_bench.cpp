// Matrix<int> against the raw-array reference, operation by operation and for the whole
// workload, so that what the virtual interface costs in a given build shows as a ratio.
#include <benchmark/benchmark.h>
#include <matrix/Matrix.h>

#include <utility>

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

reference::Grid referenceGrid(int n, int seed) {
  reference::Grid g(n, n);
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) g.at(i, j) = valueAt(i + 1, j + 1, seed);
  }
  return g;
}

int sizeOf(const benchmark::State& state) { return static_cast<int>(state.range(0)); }

// Read-only use of the whole object: its elements must exist, but its vtable pointer is left
// alone, so the next iteration sees the same object the last one did.
template <typename T>
void keep(const T& value) {
  benchmark::DoNotOptimize(value);
}

void LibraryGetSet(benchmark::State& state) {
  Matrix<int> m = libraryMatrix(sizeOf(state), 1);
  for (auto _ : state) {
    for (int i = 1; i <= m.getRows(); ++i) {
      for (int j = 1; j <= m.getCols(); ++j) m.set(i, j, m.get(i, j) ^ 1);
    }
    keep(m);
  }
}

void ReferenceGetSet(benchmark::State& state) {
  reference::Grid g = referenceGrid(sizeOf(state), 1);
  for (auto _ : state) {
    for (int i = 0; i < g.rows; ++i) {
      for (int j = 0; j < g.cols; ++j) g.at(i, j) = g.at(i, j) ^ 1;
    }
    keep(g);
  }
}

void LibraryCopyConstruct(benchmark::State& state) {
  const Matrix<int> source = libraryMatrix(sizeOf(state), 1);
  for (auto _ : state) {
    const Matrix<int> copy(source);  // NOLINT(performance-unnecessary-copy-initialization)
    keep(copy);
  }
}

void ReferenceCopyConstruct(benchmark::State& state) {
  const reference::Grid source = referenceGrid(sizeOf(state), 1);
  for (auto _ : state) {
    const reference::Grid copy = reference::copyOf(source);
    keep(copy);
  }
}

void LibraryAssign(benchmark::State& state) {
  const Matrix<int> source = libraryMatrix(sizeOf(state), 1);
  Matrix<int> target = libraryMatrix(sizeOf(state), 2);
  for (auto _ : state) {
    target = source;
    keep(target);
  }
}

void ReferenceAssign(benchmark::State& state) {
  const reference::Grid source = referenceGrid(sizeOf(state), 1);
  reference::Grid target = referenceGrid(sizeOf(state), 2);
  for (auto _ : state) {
    reference::assign(target, source);
    keep(target);
  }
}

// One benchmark pair per arithmetic operation, both sides given the same operands.
template <typename Operation>
void libraryBinary(benchmark::State& state, Operation operation) {
  const Matrix<int> a = libraryMatrix(sizeOf(state), 1);
  const Matrix<int> b = libraryMatrix(sizeOf(state), 2);
  for (auto _ : state) {
    const Matrix<int> result = operation(a, b);
    keep(result);
  }
}

template <typename Operation>
void referenceBinary(benchmark::State& state, Operation operation) {
  const reference::Grid a = referenceGrid(sizeOf(state), 1);
  const reference::Grid b = referenceGrid(sizeOf(state), 2);
  for (auto _ : state) {
    const reference::Grid result = operation(a, b);
    keep(result);
  }
}

void LibraryAdd(benchmark::State& state) {
  libraryBinary(state, [](const Matrix<int>& a, const Matrix<int>& b) { return a.add(b); });
}
void ReferenceAdd(benchmark::State& state) {
  referenceBinary(state, [](const reference::Grid& a, const reference::Grid& b) {
    return reference::add(a, b);
  });
}

void LibrarySubtract(benchmark::State& state) {
  libraryBinary(state, [](const Matrix<int>& a, const Matrix<int>& b) { return a.subtract(b); });
}
void ReferenceSubtract(benchmark::State& state) {
  referenceBinary(state, [](const reference::Grid& a, const reference::Grid& b) {
    return reference::subtract(a, b);
  });
}

void LibraryTranspose(benchmark::State& state) {
  libraryBinary(state, [](const Matrix<int>& a, const Matrix<int>&) { return a.transpose(); });
}
void ReferenceTranspose(benchmark::State& state) {
  referenceBinary(state, [](const reference::Grid& a, const reference::Grid&) {
    return reference::transpose(a);
  });
}

void LibraryAddScalar(benchmark::State& state) {
  libraryBinary(state, [](const Matrix<int>& a, const Matrix<int>&) { return a.add(7); });
}
void ReferenceAddScalar(benchmark::State& state) {
  referenceBinary(
      state, [](const reference::Grid& a, const reference::Grid&) { return reference::add(a, 7); });
}

void LibraryMultiply(benchmark::State& state) {
  libraryBinary(state, [](const Matrix<int>& a, const Matrix<int>& b) { return a.multiply(b); });
}
void ReferenceMultiply(benchmark::State& state) {
  referenceBinary(state, [](const reference::Grid& a, const reference::Grid& b) {
    return reference::multiply(a, b);
  });
}

#ifdef MATRIX_BENCH_EIGEN
// What a blocked, vectorised product reaches on the same data; not a like-for-like pair.
void EigenMultiply(benchmark::State& state) {
  using Dense = Eigen::Matrix<int, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;
  const int n = sizeOf(state);
  Dense a(n, n);
  Dense b(n, n);
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      a(i, j) = valueAt(i + 1, j + 1, 1);
      b(i, j) = valueAt(i + 1, j + 1, 2);
    }
  }
  for (auto _ : state) {
    const Dense result = a * b;
    keep(result);
  }
}
#endif

// The workload program's steps (workload/workload_main.cpp), kept step for step.
void LibraryWorkload(benchmark::State& state) {
  for (auto _ : state) {
    constexpr int numRows = 100;
    constexpr int numCols = 100;
    constexpr int numMatrices = 50;

    Matrix<int> work(numRows, numCols);
    Matrix<int> operands[numMatrices];
    for (int i = 0; i < numMatrices; ++i) operands[i] = Matrix<int>(numRows, numCols);
    int counter = 0;
    for (int pass = 0; pass < numMatrices; ++pass) {
      for (int c = 1; c <= numCols; ++c) {
        for (int r = 1; r <= numRows; ++r) {
          work.set(r, c, counter);
          ++counter;
        }
      }
    }
    work = operands[0];
    for (int i = 1; i < numMatrices; ++i) work = work.multiply(operands[i]);
    for (int i = 0; i < numMatrices; ++i) work = work.add(operands[i]);
    for (int i = 0; i < numMatrices; ++i) {
      const Matrix<int> transposed = operands[i].transpose();
      work = work.subtract(transposed);
    }
    keep(work);
  }
}

void ReferenceWorkload(benchmark::State& state) {
  for (auto _ : state) reference::workload();
}

void sizes(benchmark::internal::Benchmark* b) {
  for (const int n : {10, 25, 50, 100, 200, 400}) b->Arg(n);
}

}  // namespace

BENCHMARK(LibraryGetSet)->Apply(sizes);
BENCHMARK(ReferenceGetSet)->Apply(sizes);
BENCHMARK(LibraryCopyConstruct)->Apply(sizes);
BENCHMARK(ReferenceCopyConstruct)->Apply(sizes);
BENCHMARK(LibraryAssign)->Apply(sizes);
BENCHMARK(ReferenceAssign)->Apply(sizes);
BENCHMARK(LibraryAdd)->Apply(sizes);
BENCHMARK(ReferenceAdd)->Apply(sizes);
BENCHMARK(LibrarySubtract)->Apply(sizes);
BENCHMARK(ReferenceSubtract)->Apply(sizes);
BENCHMARK(LibraryTranspose)->Apply(sizes);
BENCHMARK(ReferenceTranspose)->Apply(sizes);
BENCHMARK(LibraryAddScalar)->Apply(sizes);
BENCHMARK(ReferenceAddScalar)->Apply(sizes);
BENCHMARK(LibraryMultiply)->Apply(sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(ReferenceMultiply)->Apply(sizes)->Unit(benchmark::kMicrosecond);
#ifdef MATRIX_BENCH_EIGEN
BENCHMARK(EigenMultiply)->Apply(sizes)->Unit(benchmark::kMicrosecond);
#endif
BENCHMARK(LibraryWorkload)->Unit(benchmark::kMillisecond);
BENCHMARK(ReferenceWorkload)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
