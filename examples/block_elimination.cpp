// Fraction-free Gaussian elimination written for a whole matrix and applied to ever smaller
// blocks of it, then back substitution checked by multiplying blocks of the original system.
#include <matrix/Matrix.h>
#include <matrix/Views.h>

#include <cstdlib>
#include <iostream>
#include <numeric>

namespace {

// Brings m to row-echelon form with integer row operations: clears the first column below a
// pivot, then does the same to the block below and to the right of the pivot. Row operations on
// that block leave the columns to its left alone, and those hold zeros below the pivot anyway.
void eliminate(Matrix<int>& m) {
  if (m.getRows() == 0 || m.getCols() == 0) return;
  std::cout << "block of " << m.getRows() << " x " << m.getCols() << ":\n";
  m.print(std::cout) << "\n";
  int found = 1;
  while (found <= m.getRows() && m.get(found, 1) == 0) ++found;
  if (found > m.getRows()) {  // nothing to eliminate in this column: go on to its right
    BlockView<int> right(m, 1, 2, m.getRows(), m.getCols() - 1);
    eliminate(right);
    return;
  }
  if (found != 1) m.rowSwap(1, found);
  const int pivot = m.get(1, 1);
  for (int row = 2; row <= m.getRows(); ++row) {
    const int entry = m.get(row, 1);
    if (entry == 0) continue;
    // Scaling by pivot / gcd instead of by pivot keeps the entries small.
    const int divisor = std::gcd(pivot, entry);
    m.rowMultiply(row, pivot / divisor);
    m.rowAdd(row, 1, -entry / divisor);
  }
  BlockView<int> rest(m, 2, 2, m.getRows() - 1, m.getCols() - 1);
  eliminate(rest);
}

}  // namespace

int main() {
  // 2x + y + z = 7, 4x + 2y + 3z = 17, 3x + y + 2z = 11: the solution is x = 1, y = 2, z = 3.
  Matrix<int> system{{2, 1, 1, 7}, {4, 2, 3, 17}, {3, 1, 2, 11}};
  Matrix<int> m = system;
  eliminate(m);
  std::cout << "row-echelon form:\n";
  m.print(std::cout) << "\n";

  // Back substitution; every division is exact for this system.
  const int n = m.getRows();
  Matrix<int> x(n, 1);
  for (int i = n; i >= 1; --i) {
    int rest = m.get(i, n + 1);
    for (int j = i + 1; j <= n; ++j) rest -= m.get(i, j) * x.get(j, 1);
    x.set(i, 1, rest / m.get(i, i));
  }
  std::cout << "solution (x y z):\n";
  TransposedView(x).print(std::cout) << "\n";

  // The coefficients and the right-hand side are blocks of the original system.
  const BlockView<int> coefficients(system, 1, 1, n, n);
  const BlockView<int> rightHandSide(system, 1, n + 1, n, 1);
  std::cout << std::boolalpha << "coefficients times solution equals the right-hand side: "
            << coefficients.multiply(x).equals(rightHandSide) << "\n";
  return EXIT_SUCCESS;
}
