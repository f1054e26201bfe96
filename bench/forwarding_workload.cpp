// The workload program's steps (workload/workload.h) with every matrix it keeps a subclass whose
// overrides only forward to Matrix (support/matrix_test_doubles.h), so that every operation
// takes the virtual path, as it does for a user's subclass. bench/virtual_path.sh builds it
// against this tree's library and against another commit's.
#include <matrix/Matrix.h>
#include <support/matrix_test_doubles.h>

// Allocation failure is left to end the process, as an uncaught exception does.
int main() {  // NOLINT(bugprone-exception-escape)
  constexpr int numRows = 100;
  constexpr int numCols = 100;
  constexpr int numMatrices = 50;
  using Forwarding = matrix_test::ForwardingMatrix<int>;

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
  return 0;
}
