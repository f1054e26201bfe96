// Repeated swaps, assignments or resizes of two n x n matrices, by the library or by raw-array
// code in a chosen order of allocation and release, so that bench/large_matrices.sh can count
// what each order costs the allocator: page faults, brk and mmap calls, wall time.
//
//   large_matrices MODE OPERATION N REPETITIONS [OPTION...]
//     MODE       library             Matrix<int>
//                library-order       raw arrays in the library's order: each replacement is
//                                    allocated and filled before the array it replaces is
//                                    released, with no more arrays alive than that needs (a swap
//                                    releases the second side's array once its values are in
//                                    the first side's new one; an assignment copies the source
//                                    and swaps with the copy)
//                allocate-all-first  raw arrays, every new array allocated and filled before any
//                                    old one is released (a swap allocates both first; an
//                                    assignment copies the source and swaps with the copy)
//                release-first       raw arrays, each released before its replacement is
//                                    allocated, as code without the library's no-loss guarantee
//                                    does (a swap goes through a temporary: three allocations)
//     OPERATION  swap (a.swap(b)), assign (a = b) or resize (a.resize(n, n))
//     OPTION     --trim-threshold BYTES, --mmap-threshold BYTES, --top-pad BYTES: glibc's
//                mallopt(M_TRIM_THRESHOLD, ...) and so on, before anything is allocated
// Exits with 0 when the matrices hold the values they should, 1 when not, 2 on a usage error.
#include <malloc.h>
#include <matrix/Matrix.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// A matrix on a raw array, as code without the library writes it.
struct Raw {
  int rows;
  int cols;
  int* elements;
};

std::size_t countOf(const Raw& m) {
  return static_cast<std::size_t>(m.rows) * static_cast<std::size_t>(m.cols);
}

// Makes the array's contents count as used, so that no store or copy can be dropped as dead.
void keep(const int* elements) { asm volatile("" : : "r"(elements) : "memory"); }

int* copyOf(const Raw& m) {
  int* copy = new int[countOf(m)];
  std::copy(m.elements, m.elements + countOf(m), copy);
  keep(copy);
  return copy;
}

void release(int* elements) {
  keep(elements);
  delete[] elements;
}

// Each side's new array before that side's old one goes, b's released before a's is copied.
void swapLibraryOrder(Raw& a, Raw& b) {
  int* forA = copyOf(b);
  release(b.elements);
  int* forB = copyOf(a);
  release(a.elements);
  std::swap(a.rows, b.rows);
  std::swap(a.cols, b.cols);
  b.elements = forB;
  a.elements = forA;
}

// A copy of b and a swap with it.
void assignLibraryOrder(Raw& a, const Raw& b) {
  Raw copy{b.rows, b.cols, copyOf(b)};
  swapLibraryOrder(a, copy);
  release(copy.elements);
}

void resizeLibraryOrder(Raw& a, int rows, int cols) {
  int* fresh = new int[static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols)]();
  keep(fresh);
  release(a.elements);
  a = Raw{rows, cols, fresh};
}

// Both new arrays, filled, then the old ones released.
void swapAllocateAllFirst(Raw& a, Raw& b) {
  int* forB = copyOf(a);
  int* forA = copyOf(b);
  std::swap(a.rows, b.rows);
  std::swap(a.cols, b.cols);
  release(b.elements);
  b.elements = forB;
  release(a.elements);
  a.elements = forA;
}

// A copy of b and a swap with it.
void assignAllocateAllFirst(Raw& a, const Raw& b) {
  Raw copy{b.rows, b.cols, copyOf(b)};
  swapAllocateAllFirst(a, copy);
  release(copy.elements);
}

// Releases a's array, then allocates its replacement and copies b into it.
void assignReleaseFirst(Raw& a, const Raw& b) {
  release(a.elements);
  a = Raw{b.rows, b.cols, copyOf(b)};
}

// t = a; a = b; b = t, each assignment releasing before it allocates.
void swapReleaseFirst(Raw& a, Raw& b) {
  Raw saved{a.rows, a.cols, copyOf(a)};
  assignReleaseFirst(a, b);
  assignReleaseFirst(b, saved);
  release(saved.elements);
}

void resizeReleaseFirst(Raw& a, int rows, int cols) {
  release(a.elements);
  a = Raw{rows, cols, new int[static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols)]()};
  keep(a.elements);
}

// The value (i, j) of the first matrix (which = 0) or the second (which = 1), from 1.
int valueAt(int which, int i, int j) { return which * 1000003 + i * 1009 + j; }

Raw rawOf(int which, int n) {
  Raw m{n, n, new int[static_cast<std::size_t>(n) * static_cast<std::size_t>(n)]};
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= n; ++j) {
      m.elements[static_cast<std::size_t>(i - 1) * static_cast<std::size_t>(n) +
                 static_cast<std::size_t>(j - 1)] = valueAt(which, i, j);
    }
  }
  return m;
}

Matrix<int> matrixOf(int which, int n) {
  Matrix<int> m(n, n);
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= n; ++j) m.set(i, j, valueAt(which, i, j));
  }
  return m;
}

// What the first and second matrix hold at the end: the value source of each (0 or 1, or -1 for
// zeros after a resize), checked at the corners and the middle.
struct Expected {
  int first;
  int second;
};

Expected expectedAfter(const std::string& operation, long repetitions) {
  if (operation == "swap") return repetitions % 2 == 0 ? Expected{0, 1} : Expected{1, 0};
  if (operation == "assign") return repetitions == 0 ? Expected{0, 1} : Expected{1, 1};
  return repetitions == 0 ? Expected{0, 1} : Expected{-1, 1};
}

template <typename Get>
bool holds(Get get, int which, int n) {
  const int probes[] = {1, (n + 1) / 2, n};
  for (const int i : probes) {
    for (const int j : probes) {
      if (get(i, j) != (which < 0 ? 0 : valueAt(which, i, j))) return false;
    }
  }
  return true;
}

bool runLibrary(const std::string& operation, int n, long repetitions) {
  Matrix<int> a = matrixOf(0, n);
  Matrix<int> b = matrixOf(1, n);
  for (long r = 0; r < repetitions; ++r) {
    if (operation == "swap") {
      a.swap(b);
    } else if (operation == "assign") {
      a = b;
    } else {
      a.resize(n, n);
    }
  }
  const Expected expected = expectedAfter(operation, repetitions);
  return a.getRows() == n && b.getRows() == n &&
         holds([&](int i, int j) { return a.get(i, j); }, expected.first, n) &&
         holds([&](int i, int j) { return b.get(i, j); }, expected.second, n);
}

struct RawOperations {
  void (*swap)(Raw&, Raw&);
  void (*assign)(Raw&, const Raw&);
  void (*resize)(Raw&, int, int);
};

RawOperations rawOperations(const std::string& mode) {
  if (mode == "release-first") return {swapReleaseFirst, assignReleaseFirst, resizeReleaseFirst};
  // A resize makes one array, so it has only the one order that keeps the guarantee.
  if (mode == "allocate-all-first") {
    return {swapAllocateAllFirst, assignAllocateAllFirst, resizeLibraryOrder};
  }
  return {swapLibraryOrder, assignLibraryOrder, resizeLibraryOrder};
}

bool runRaw(const std::string& mode, const std::string& operation, int n, long repetitions) {
  const RawOperations run = rawOperations(mode);
  Raw a = rawOf(0, n);
  Raw b = rawOf(1, n);
  for (long r = 0; r < repetitions; ++r) {
    if (operation == "swap") {
      run.swap(a, b);
    } else if (operation == "assign") {
      run.assign(a, b);
    } else {
      run.resize(a, n, n);
    }
  }
  const Expected expected = expectedAfter(operation, repetitions);
  const auto at = [n](const Raw& m) {
    return [&m, n](int i, int j) {
      return m.elements[static_cast<std::size_t>(i - 1) * static_cast<std::size_t>(n) +
                        static_cast<std::size_t>(j - 1)];
    };
  };
  const bool right = a.rows == n && b.rows == n && holds(at(a), expected.first, n) &&
                     holds(at(b), expected.second, n);
  release(a.elements);
  release(b.elements);
  return right;
}

int usage() {
  std::fputs(
      "usage: large_matrices library|library-order|allocate-all-first|release-first "
      "swap|assign|resize N REPETITIONS [--trim-threshold BYTES] [--mmap-threshold BYTES] "
      "[--top-pad BYTES]\n",
      stderr);
  return 2;
}

}  // namespace

// Allocation failure is left to end the process, as an uncaught exception does.
int main(int argc, char** argv) {  // NOLINT(bugprone-exception-escape)
  if (argc < 5 || (argc - 5) % 2 != 0) return usage();
  const std::string mode = argv[1];
  const std::string operation = argv[2];
  const long n = std::strtol(argv[3], nullptr, 10);
  const long repetitions = std::strtol(argv[4], nullptr, 10);
  if ((mode != "library" && mode != "library-order" && mode != "allocate-all-first" &&
       mode != "release-first") ||
      (operation != "swap" && operation != "assign" && operation != "resize") || n < 1 ||
      n > 30000 || repetitions < 0) {
    return usage();
  }
  for (int k = 5; k < argc; k += 2) {
    const int value = static_cast<int>(std::strtol(argv[k + 1], nullptr, 10));
    int parameter = 0;
    if (std::strcmp(argv[k], "--trim-threshold") == 0) {
      parameter = M_TRIM_THRESHOLD;
    } else if (std::strcmp(argv[k], "--mmap-threshold") == 0) {
      parameter = M_MMAP_THRESHOLD;
    } else if (std::strcmp(argv[k], "--top-pad") == 0) {
      parameter = M_TOP_PAD;
    } else {
      return usage();
    }
    if (mallopt(parameter, value) != 1) {
      std::fprintf(stderr, "mallopt refused %s %s\n", argv[k], argv[k + 1]);
      return 2;
    }
  }
  const int size = static_cast<int>(n);
  const bool right = mode == "library" ? runLibrary(operation, size, repetitions)
                                       : runRaw(mode, operation, size, repetitions);
  if (!right) std::fputs("the matrices do not hold what they should\n", stderr);
  return right ? 0 : 1;
}
