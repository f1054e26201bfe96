#include <matrix/Matrix.h>

#include <iostream>

int main() {
  Matrix<int> a{{1, 2}, {3, 4}};  // 2 x 2, row by row
  Matrix<int> zeros(2, 3);        // 2 x 3, every element 0

  Matrix<int> p = a * a.transpose();          // a.multiply(a.transpose())
  std::cout << p.get(1, 2) << "\n";           // 11
  std::cout << (a + 10) << "\n";              // every element plus 10, as a bordered grid
  std::cout << (p == p.transpose()) << "\n";  // 1

  a.rowAdd(2, 1, -3);  // row 2 becomes (0, -2)
  std::cout << a.toString() << "\n";

  try {
    const Matrix<int> sum = zeros + a;  // shapes differ
  } catch (const MatrixException& e) {
    std::cout << e << "\n";  // Matrix Exception: add: incompatible matrices
  }
  try {
    a.get(3, 1);
  } catch (const MatrixException& e) {
    std::cout << e << "\n";  // Matrix Exception: get: OOB row
  }
}
