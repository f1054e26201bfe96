// One refused use per CASE, each of which the library stops at with its own message:
// tests/CMakeLists.txt compiles this file once per case and expects that message alone.
#include <matrix/Matrix.h>

int main() {
  Matrix<int> m(2, 2);
  const Matrix<double> d(2, 2);
#if defined(PRODUCT_WITH_A_FLOATING_SCALAR)
  const Matrix<int> r = m * 2.5;
#elif defined(FLOATING_SCALAR_ON_THE_LEFT)
  const Matrix<int> r = 0.5 * m;
#elif defined(SUM_WITH_A_FLOATING_SCALAR)
  const Matrix<int> r = m + 0.5;
#elif defined(ADD_OF_A_FLOATING_SCALAR)
  const Matrix<int> r = m.add(0.5F);
#elif defined(ROW_MULTIPLY_BY_A_FLOATING_FACTOR)
  m.rowMultiply(1, 0.5);
  const Matrix<int>& r = m;
#elif defined(ROW_ADD_OF_A_FLOATING_FACTOR)
  m.rowAdd(1, 2, 0.5);
  const Matrix<int>& r = m;
#elif defined(COMPOUND_PRODUCT_WITH_A_FLOATING_SCALAR)
  const Matrix<int>& r = m *= 1.5;
#elif defined(SUM_OF_TWO_ELEMENT_TYPES)
  const Matrix<int> r = m + d;
#elif defined(EQUALITY_OF_TWO_ELEMENT_TYPES)
  const bool same = m == d;
  const Matrix<int>& r = m;
  static_cast<void>(same);
#endif
  return r.getRows() == 2 ? 0 : 1;
}
