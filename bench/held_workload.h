// The workload program's steps (workload/workload.h) on matrices of class Held, each held as a
// Base&, as code written for any matrix holds a subclass: Held may refuse assignment from its
// own type, and Base's assignment takes any Base. bench/forwarding_workload.cpp and
// bench/handwritten_workload.cpp run it, so that both make the same calls.
#pragma once

namespace bench {

template <typename Base, typename Held>
void runHeldAs() {
  constexpr int numRows = 100;
  constexpr int numCols = 100;
  constexpr int numMatrices = 50;

  Held workMatrix(numRows, numCols);
  Base& work = workMatrix;
  Held operandMatrices[numMatrices];
  const auto operand = [&](int i) -> Base& { return operandMatrices[i]; };

  for (int i = 0; i < numMatrices; ++i) {
    operand(i) = Base(numRows, numCols);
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
    const Base transposed = operand(i).transpose();
    work = work.subtract(transposed);
  }
}

}  // namespace bench
