// Element-wise functions and vectors in and out: each decides once how to reach the matrix, as
// the operations do, so overrides still see every call.
#include <matrix/Matrix.h>

#include <iostream>
#include <vector>

int main() {
  const std::vector<int> letters{7, 4, 11, 11, 14, 22};  // "hellow", a = 0 to z = 25
  const Matrix<int> text(2, 3, letters);                 // row by row
  const Matrix<int> key{{3, 5}, {2, 7}};

  // A Hill cipher step: the product, then every element modulo 26.
  const Matrix<int> coded = matrix::transform(key * text, [](int v) { return v % 26; });
  for (const int v : matrix::toVector(coded)) std::cout << v << " ";
  std::cout << "\n";

  std::cout << matrix::sum(coded) << "\n";                          // every element added
  std::cout << matrix::frobeniusNorm(Matrix<int>{{3, 4}}) << "\n";  // 5, as a double
  std::cout << matrix::hadamard(key, key) << "\n";                  // element by element

  matrix::forEach(key, [](int row, int col, int value) {
    std::cout << "(" << row << ", " << col << ") = " << value << "\n";
  });

  const Matrix<double> halves = matrix::transform(key, [](int v) { return v / 2.0; });
  std::cout << halves.get(1, 1) << "\n";  // 1.5: the result type is what the function returns
  std::cout << Matrix<double>{{0.5, 1.0 / 3}, {-2.25, 1e6}} << "\n";  // the columns line up

  try {
    const Matrix<int> wrong(2, 2, letters);
  } catch (const MatrixException& e) {
    std::cout << e << "\n";  // Matrix Exception: Matrix: values do not fit the shape
  }
}
