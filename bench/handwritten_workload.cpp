// The workload of bench/forwarding_workload.cpp on the hand-written class of
// bench/handwritten_matrix.h: the same calls on the same matrices, the floor of the virtual path.
// With MATRIX_BENCH_COUNT_CALLS the program's own matrices count their calls and print the counts,
// as bench/forwarding_workload.cpp does built the same way.
//
// With MATRIX_BENCH_SECOND_CLASS the program also holds a second class overriding the same
// functions, only forwarding (HandForwarding), whose workload never runs, so that the calls stay
// those of the plain build. A user's program always has one: Matrix<int> beside the subclass.
// g++ turns a virtual call into a test of the target and the inlined body where the program has
// one implementation of the function only, which no program using the library can have.
#include "handwritten_matrix.h"
#include "held_workload.h"

#ifdef MATRIX_BENCH_COUNT_CALLS
#include "call_counts.h"
#endif

#ifdef MATRIX_BENCH_SECOND_CLASS
namespace bench {

class HandForwarding : public HandMatrix {
 public:
  using HandMatrix::HandMatrix;
  using HandMatrix::operator=;
  int get(int row, int col) const override { return HandMatrix::get(row, col); }
  void set(int row, int col, int value) override { HandMatrix::set(row, col, value); }
  int getRows() const override { return HandMatrix::getRows(); }
  int getCols() const override { return HandMatrix::getCols(); }
  void resize(int rowCount, int colCount) override { HandMatrix::resize(rowCount, colCount); }
};

}  // namespace bench
#endif

// Run without arguments; an argument would run the second class's workload too.
int main(int argc, char** /*argv*/) {  // NOLINT(bugprone-exception-escape)
#ifdef MATRIX_BENCH_SECOND_CLASS
  if (argc > 1) bench::runHeldAs<bench::HandMatrix, bench::HandForwarding>();
#else
  static_cast<void>(argc);
#endif
#ifdef MATRIX_BENCH_COUNT_CALLS
  bench::runHeldAs<bench::HandMatrix, bench::Counting<bench::HandMatrix>>();
  bench::printCalls();
#else
  bench::runHeldAs<bench::HandMatrix, bench::HandMatrix>();
#endif
  return 0;
}
