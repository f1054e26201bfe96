// The workload program's steps (workload/workload.h) with every matrix it keeps a subclass whose
// overrides only forward to Matrix (support/matrix_test_doubles.h), so that every operation
// takes the virtual path, as it does for a user's subclass. bench/virtual_path.sh builds it
// against this tree's library and against another commit's, and measures it against the same
// workload on a hand-written class (bench/handwritten_workload.cpp). With MATRIX_BENCH_COUNT_CALLS
// the program's own matrices count their calls and print the counts.
#include <matrix/Matrix.h>
#include <support/matrix_test_doubles.h>

#ifdef MATRIX_BENCH_COUNT_CALLS
#include "call_counts.h"

namespace {
class Counting : public matrix_test::ForwardingMatrix<int> {
 public:
  using ForwardingMatrix::ForwardingMatrix;
  using ForwardingMatrix::operator=;
  int get(int row, int col) const override {
    ++bench::calls.get;
    return ForwardingMatrix::get(row, col);
  }
  void set(int row, int col, int value) override {
    ++bench::calls.set;
    ForwardingMatrix::set(row, col, value);
  }
  int getRows() const override {
    ++bench::calls.getRows;
    return ForwardingMatrix::getRows();
  }
  int getCols() const override {
    ++bench::calls.getCols;
    return ForwardingMatrix::getCols();
  }
  void resize(int rowCount, int colCount) override {
    ++bench::calls.resize;
    ForwardingMatrix::resize(rowCount, colCount);
  }
};
}  // namespace
#endif

// Allocation failure is left to end the process, as an uncaught exception does.
int main() {  // NOLINT(bugprone-exception-escape)
  constexpr int numRows = 100;
  constexpr int numCols = 100;
  constexpr int numMatrices = 50;
#ifdef MATRIX_BENCH_COUNT_CALLS
  using Forwarding = Counting;
#else
  using Forwarding = matrix_test::ForwardingMatrix<int>;
#endif

  // Held as Matrix<int>&, as code written for any matrix holds a subclass: ForwardingMatrix
  // refuses assignment from its own type, and Matrix's assignment takes any matrix.
  Forwarding workMatrix(numRows, numCols);
  Matrix<int>& work = workMatrix;
  Forwarding operandMatrices[numMatrices];
  const auto operand = [&](int i) -> Matrix<int>& { return operandMatrices[i]; };

  for (int i = 0; i < numMatrices; ++i) {
    operand(i) = Matrix<int>(numRows, numCols);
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
    const Matrix<int> transposed = operand(i).transpose();
    work = work.subtract(transposed);
  }
#ifdef MATRIX_BENCH_COUNT_CALLS
  bench::printCalls();
#endif
  return 0;
}
