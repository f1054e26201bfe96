// One refused use per CASE, each of which the library stops at with its own message:
// tests/CMakeLists.txt compiles this file once per case and expects that message alone. The row
// factors are the exception: rowMultiply and rowAdd take the element type, so a floating-point
// factor with integral elements converts as for any int parameter, and the compiler's
// -Wfloat-conversion reports it.
#include <matrix/Matrix.h>
#include <matrix/Views.h>

int main() {
  Matrix<int> m(2, 2);
  Matrix<double> d(2, 2);
#if defined(PRODUCT_WITH_A_FLOATING_SCALAR)
  const Matrix<int> r = m * 2.5;
#elif defined(FLOATING_SCALAR_ON_THE_LEFT)
  const Matrix<int> r = 0.5 * m;
#elif defined(SUM_WITH_A_FLOATING_SCALAR)
  const Matrix<int> r = m + 0.5;
#elif defined(ADD_OF_A_FLOATING_SCALAR)
  const Matrix<int> r = m.add(0.5F);
#elif defined(ROW_MULTIPLY_BY_A_FLOATING_FACTOR)
  // Not a literal: clang++ reports a literal under -Wliteral-conversion instead.
  m.rowMultiply(1, d.get(1, 1) + 0.5);
  const Matrix<int>& r = m;
#elif defined(ROW_ADD_OF_A_FLOATING_FACTOR)
  m.rowAdd(1, 2, d.get(1, 1) + 0.5);
  const Matrix<int>& r = m;
#elif defined(COMPOUND_PRODUCT_WITH_A_FLOATING_SCALAR)
  const Matrix<int>& r = m *= 1.5;
#elif defined(SUM_OF_TWO_ELEMENT_TYPES)
  const Matrix<int> r = m + d;
#elif defined(EQUALITY_OF_TWO_ELEMENT_TYPES)
  const bool same = m == d;
  const Matrix<int>& r = m;
  static_cast<void>(same);
#elif defined(COMPOUND_SUM_OF_TWO_ELEMENT_TYPES)
  const Matrix<int>& r = m += d;
#elif defined(COMPOUND_DIFFERENCE_OF_TWO_ELEMENT_TYPES)
  const Matrix<int>& r = m -= d;
#elif defined(COMPOUND_PRODUCT_OF_TWO_ELEMENT_TYPES)
  const Matrix<int>& r = m *= d;
#elif defined(ADD_OF_TWO_ELEMENT_TYPES)
  const Matrix<int> r = m.add(d);
#elif defined(ADD_OF_A_VIEW_OF_ANOTHER_ELEMENT_TYPE)
  const Matrix<int> r = m.add(TransposedView<double>(d));
#elif defined(HADAMARD_OF_TWO_ELEMENT_TYPES)
  const Matrix<int> r = matrix::hadamard(m, d);
#elif defined(APPROX_EQUALS_OF_TWO_FLOATING_POINT_TYPES)
  const Matrix<float> f(2, 2);
  const bool close = matrix::approxEquals(d, f, 0.5);
  const Matrix<int>& r = m;
  static_cast<void>(close);
#elif defined(SWAP_OF_TWO_ELEMENT_TYPES)
  swap(m, d);
  const Matrix<int>& r = m;
#endif
  return r.getRows() == 2 ? 0 : 1;
}
