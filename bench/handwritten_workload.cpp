// The workload of bench/forwarding_workload.cpp on the hand-written class of
// bench/handwritten_matrix.h: the same calls on the same matrices, the floor of the virtual path.
// With MATRIX_BENCH_COUNT_CALLS the program's own matrices count their calls and print the counts,
// as bench/forwarding_workload.cpp does built the same way.
#include "handwritten_matrix.h"

#ifdef MATRIX_BENCH_COUNT_CALLS
#include "call_counts.h"

namespace {
class Counting : public bench::HandMatrix {
 public:
  using HandMatrix::HandMatrix;
  using HandMatrix::operator=;
  int get(int row, int col) const override {
    ++bench::calls.get;
    return HandMatrix::get(row, col);
  }
  void set(int row, int col, int value) override {
    ++bench::calls.set;
    HandMatrix::set(row, col, value);
  }
  int getRows() const override {
    ++bench::calls.getRows;
    return HandMatrix::getRows();
  }
  int getCols() const override {
    ++bench::calls.getCols;
    return HandMatrix::getCols();
  }
  void resize(int rowCount, int colCount) override {
    ++bench::calls.resize;
    HandMatrix::resize(rowCount, colCount);
  }
};
}  // namespace
#endif

int main() {  // NOLINT(bugprone-exception-escape)
  constexpr int numRows = 100;
  constexpr int numCols = 100;
  constexpr int numMatrices = 50;
#ifdef MATRIX_BENCH_COUNT_CALLS
  using User = Counting;
#else
  using User = bench::HandMatrix;
#endif

  User workMatrix(numRows, numCols);
  bench::HandMatrix& work = workMatrix;
  User operandMatrices[numMatrices];
  const auto operand = [&](int i) -> bench::HandMatrix& { return operandMatrices[i]; };

  for (int i = 0; i < numMatrices; ++i) {
    operand(i) = bench::HandMatrix(numRows, numCols);
  }

  int counter = 0;
  for (int pass = 0; pass < numMatrices; ++pass) {
    for (int c = 1; c <= numCols; ++c) {
      for (int r = 1; r <= numRows; ++r) {
        work.set(r, c, counter);
        ++counter;
      }
    }
  }

  work = operand(0);
  for (int i = 1; i < numMatrices; ++i) {
    work = work.multiply(operand(i));
  }
  for (int i = 0; i < numMatrices; ++i) {
    work = work.add(operand(i));
  }
  for (int i = 0; i < numMatrices; ++i) {
    const bench::HandMatrix transposed = operand(i).transpose();
    work = work.subtract(transposed);
  }
#ifdef MATRIX_BENCH_COUNT_CALLS
  bench::printCalls();
#endif
  return 0;
}
