// The workload program's steps (workload/workload.h) with every matrix it keeps a subclass whose
// overrides only forward to Matrix (support/matrix_test_doubles.h), so that every operation
// takes the virtual path, as it does for a user's subclass. bench/virtual_path.sh builds it
// against this tree's library and against another commit's, and measures it against the same
// workload on a hand-written class (bench/handwritten_workload.cpp). With MATRIX_BENCH_COUNT_CALLS
// the program's own matrices count their calls and print the counts.
#include <matrix/Matrix.h>
#include <support/matrix_test_doubles.h>

#include "held_workload.h"

#ifdef MATRIX_BENCH_COUNT_CALLS
#include "call_counts.h"
#endif

// Allocation failure is left to end the process, as an uncaught exception does.
int main() {  // NOLINT(bugprone-exception-escape)
#ifdef MATRIX_BENCH_COUNT_CALLS
  bench::runHeldAs<Matrix<int>, bench::Counting<matrix_test::ForwardingMatrix<int>>>();
  bench::printCalls();
#else
  bench::runHeldAs<Matrix<int>, matrix_test::ForwardingMatrix<int>>();
#endif
  return 0;
}
