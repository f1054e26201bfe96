// Fraction-free Gaussian elimination of an augmented system to row-echelon form.
#include <matrix/Matrix.h>

#include <cstdlib>
#include <iostream>
#include <numeric>

namespace {

// Brings the matrix to row-echelon form with integer row operations only: each row below a
// pivot is scaled so that a whole multiple of the pivot row cancels its leading entry.
void toRowEchelon(Matrix<int>& m) {
  int pivotRow = 1;
  for (int col = 1; col <= m.getCols() && pivotRow <= m.getRows(); ++col) {
    int found = pivotRow;
    while (found <= m.getRows() && m.get(found, col) == 0) ++found;
    if (found > m.getRows()) continue;  // nothing to eliminate in this column
    if (found != pivotRow) {
      m.rowSwap(pivotRow, found);
      std::cout << "rowSwap(" << pivotRow << ", " << found << ")\n";
    }
    const int pivot = m.get(pivotRow, col);
    for (int row = pivotRow + 1; row <= m.getRows(); ++row) {
      const int entry = m.get(row, col);
      if (entry == 0) continue;
      // Scaling by pivot / gcd instead of by pivot keeps the entries small.
      const int divisor = std::gcd(pivot, entry);
      const int scale = pivot / divisor;
      if (scale != 1) {
        m.rowMultiply(row, scale);
        std::cout << "rowMultiply(" << row << ", " << scale << ")\n";
      }
      m.rowAdd(row, pivotRow, -entry / divisor);
      std::cout << "rowAdd(" << row << ", " << pivotRow << ", " << -entry / divisor << ")\n";
    }
    ++pivotRow;
  }
}

}  // namespace

int main() {
  // 2y + 3z = 13, 2x + y - z = 1, 3x + 2y + z = 10: the solution is x = 1, y = 2, z = 3.
  const int system[3][4] = {{0, 2, 3, 13}, {2, 1, -1, 1}, {3, 2, 1, 10}};
  Matrix<int> m(3, 4);
  for (int i = 1; i <= 3; ++i) {
    for (int j = 1; j <= 4; ++j) m.set(i, j, system[i - 1][j - 1]);
  }

  m.print(std::cout) << "\n";
  toRowEchelon(m);
  m.print(std::cout) << "\n";
  return EXIT_SUCCESS;
}
