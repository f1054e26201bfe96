// The functions programs write around the operations: scalar products, compound assignment,
// identity, trace, powers, conversions, approximate equality, read-only views and swap.
#include <matrix/Matrix.h>
#include <matrix/Views.h>

#include <iostream>
#include <utility>

int main() {
  Matrix<int> a{{1, 2}, {3, 4}};
  std::cout << (2 * a - 1) << "\n";  // every element times 2, minus 1

  a *= a;                         // a = a * a, assigned through the virtual operator=
  a += Matrix<int>::identity(2);  // now {{8, 10}, {15, 23}}
  std::cout << -a << "\n";
  std::cout << matrix::trace(a) << "\n";  // 31

  const Matrix<int> fibonacci{{1, 1}, {1, 0}};
  std::cout << matrix::power(fibonacci, 40).get(1, 2) << "\n";  // 102334155, by repeated squaring

  const Matrix<double> d(a);                      // each element converted as static_cast does
  const Matrix<double> rounded = d * 0.1 * 10.0;  // not exactly d
  std::cout << std::boolalpha << (rounded == d) << " " << matrix::approxEquals(rounded, d, 1e-12)
            << "\n";

  const ReadOnlyTransposedView<int> transposed(a);  // (i, j) is (j, i) of a; nothing is copied
  std::cout << (transposed * a).get(1, 1) << "\n";  // 8 * 8 + 15 * 15 = 289

  Matrix<int> b(1, 3);
  using std::swap;
  swap(a, b);  // Matrix's own swap, found by argument-dependent lookup
  std::cout << a.getRows() << " x " << a.getCols() << "\n";  // 1 x 3

  try {
    ReadOnlyBlockView<int> corner(b, 1, 1, 1, 1);
    corner.rowMultiply(1, 2);
  } catch (const MatrixException& e) {
    std::cout << e << "\n";  // Matrix Exception: rowMultiply: read-only view
  }
  try {
    std::cout << matrix::trace(a) << "\n";
  } catch (const MatrixException& e) {
    std::cout << e << "\n";  // Matrix Exception: trace: not square
  }
  try {
    std::cout << matrix::power(b, -1) << "\n";
  } catch (const MatrixException& e) {
    std::cout << e << "\n";  // Matrix Exception: power: negative exponent
  }
}
