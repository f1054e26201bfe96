// What both translation units of the program do: enough of the interface that every function of
// the library's that a configuration macro marks is used in each, with the results checked.
#pragma once

#include <matrix/Matrix.h>

#include <iostream>
#include <string>

namespace {

// A subclass, so that the operations take their virtual path too.
class Counting : public Matrix<int> {
 public:
  using Matrix<int>::Matrix;
  using Matrix<int>::operator=;
  int get(int row, int col) const override { return Matrix<int>::get(row, col); }
};

int failures = 0;

void check(bool passed, const char* what) {
  if (!passed) {
    std::cerr << "failed: " << what << '\n';
    ++failures;
  }
}

// The number of failed checks.
int useLibrary() {
  failures = 0;
  const Matrix<int> a{{1, 2}, {3, 4}};
  Counting derived(2, 2);
  derived = a;
  check((a * a) == Matrix<int>{{7, 10}, {15, 22}}, "product");
  check((derived * a).get(2, 2) == 22, "product with a subclass");
  check(matrix::trace(a + derived) == 10, "trace of a sum");
  check(matrix::sum(matrix::power(a, 2)) == 54, "power");

  Matrix<int> c = a;
  matrix::TransposedView<int> transposed(c);
  check(transposed.get(1, 2) == 3, "transposed view");
  matrix::BlockView<int> block(c, 2, 1, 1, 2);
  block.set(1, 2, 9);
  check(c.get(2, 2) == 9 && transposed.get(2, 2) == 9, "block view writes through");
  matrix::ReadOnlyTransposedView<int> readOnly(a);
  check((readOnly + transposed).get(1, 2) == 6, "read-only view");

  const Matrix<double> d{{0.5, 1.5}};
  check(matrix::approxEquals(d * 2.0, Matrix<double>{{1.0, 3.0}}, 1e-12), "doubles");
  check(d.toString().find("1.5") != std::string::npos, "text");

  try {
    static_cast<void>(a.get(3, 1));
    check(false, "get out of bounds throws");
  } catch (const MatrixException& e) {
    check(e.getName() == "get: OOB row", "get out of bounds throws its text");
  }
  try {
    readOnly.set(1, 1, 5);
    check(false, "a read-only view refuses");
  } catch (const MatrixException& e) {
    check(e.getName() == "set: read-only view", "a read-only view refuses with its text");
  }
  return failures;
}

}  // namespace
