// The workload of bench/forwarding_workload.cpp on the hand-written class of
// bench/handwritten_matrix.h: the same calls on the same matrices, the floor of the virtual path.
// With MATRIX_BENCH_COUNT_CALLS the program's own matrices count their calls and print the counts,
// as bench/forwarding_workload.cpp does built the same way.
#include "handwritten_matrix.h"
#include "held_workload.h"

#ifdef MATRIX_BENCH_COUNT_CALLS
#include "call_counts.h"
#endif

int main() {  // NOLINT(bugprone-exception-escape)
#ifdef MATRIX_BENCH_COUNT_CALLS
  bench::runHeldAs<bench::HandMatrix, bench::Counting<bench::HandMatrix>>();
  bench::printCalls();
#else
  bench::runHeldAs<bench::HandMatrix, bench::HandMatrix>();
#endif
  return 0;
}
