// The workload: a fixed, silent run of products, sums, transposes and differences of 100 x 100
// matrices, for measuring what the virtual interface costs. The workload program runs it once;
// the benchmarks run it in a loop.
#pragma once

#include <matrix/Matrix.h>

namespace workload {

// Every matrix is made, used and destroyed in here; nothing is read back. Allocation failure
// passes through. M is the class of work and the operands: Matrix<int> for the workload program,
// a subclass to measure the virtual path.
template <typename M = Matrix<int>>
void runWith() {
  constexpr int numRows = 100;
  constexpr int numCols = 100;
  constexpr int numMatrices = 50;

  M work(numRows, numCols);
  M operands[numMatrices];

  for (int i = 0; i < numMatrices; ++i) {
    operands[i] = Matrix<int>(numRows, numCols);
  }

  // Every pass is overwritten below; the passes are part of the measured work all the same.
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
  for (int i = 1; i < numMatrices; ++i) {
    work = work.multiply(operands[i]);
  }
  for (int i = 0; i < numMatrices; ++i) {
    work = work.add(operands[i]);
  }
  for (int i = 0; i < numMatrices; ++i) {
    const Matrix<int> transposed = operands[i].transpose();
    work = work.subtract(transposed);
  }
}

inline void run() { runWith<Matrix<int>>(); }

}  // namespace workload
