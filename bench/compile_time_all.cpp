// The "everything" translation unit of bench/compile_time.sh: every operation, every view and
// every free function of the library, on three element types. It runs too (and exits 0), so
// that a build of it with the compiled instantiation shows that one links.
#include <matrix/Matrix.h>
#include <matrix/Views.h>

#include <iostream>
#include <sstream>
#include <utility>
#include <vector>

namespace {

template <typename T>
bool exercise() {
  Matrix<T> a{{1, 2}, {3, 4}};
  Matrix<T> b(2, 2, std::vector<T>{5, 6, 7, 8});
  Matrix<T> c(a);
  Matrix<T> d;
  d = a;
  d.resize(2, 2);
  d.set(1, 1, T(1));
  bool ok = d.get(1, 1) == T(1) && d.getRows() == 2 && d.getCols() == 2;

  // The member operations.
  Matrix<T> r = a.add(b).subtract(c).multiply(b.transpose()).add(T(1));
  r.rowSwap(1, 2);
  r.rowMultiply(1, T(2));
  r.rowAdd(2, 1, T(1));
  r.swap(c);
  ok = ok && !r.equals(c) && !a.isZero() && Matrix<T>::identity(2).isIdentity();
  std::ostringstream out;
  a.print(out);
  ok = ok && out.str() == a.toString();

  // The free functions.
  Matrix<T> e = a + b - a * b + T(1) + T(2) * a * T(3) - T(1) + (T(1) + a);
  e = -e;
  e += a;
  e -= b;
  e *= a;
  e += T(1);
  e -= T(1);
  e *= T(2);
  ok = ok && (e == e) && !(e != e) && matrix::trace(a) == T(5) && matrix::sum(a) == T(10);
  ok = ok && matrix::power(a, 3) == a * a * a && matrix::hadamard(a, b).get(2, 2) == T(32);
  ok = ok && matrix::toVector(a).size() == 4 && matrix::frobeniusNorm(a) > 0;
  const Matrix<double> converted(a);
  ok = ok && matrix::approxEquals(converted, Matrix<double>{{1, 2}, {3, 4}}, 0.0);
  ok = ok && matrix::transform(a, [](const T& v) { return v + T(1); }).get(1, 1) == T(2);
  T total{};
  matrix::forEach(a, [&](int, int, const T& v) { total = total + v; });
  ok = ok && total == T(10);
  using std::swap;
  swap(a, b);
  std::cout << a << "\n";

  // The views.
  TransposedView<T> transposed(a);
  BlockView<T> block(a, 1, 1, 2, 1);
  ReadOnlyTransposedView<T> readTransposed(b);
  ReadOnlyBlockView<T> readBlock(b, 1, 1, 1, 2);
  transposed.set(1, 2, T(9));
  block = Matrix<T>{{1}, {2}};
  ok = ok && (transposed * readTransposed).getRows() == 2 && (readBlock + readBlock).getCols() == 2;
  try {
    readBlock.rowSwap(1, 1);
    ok = false;
  } catch (const MatrixException& exception) {
    ok = ok && exception.getName() == "rowSwap: read-only view";
  }
  return ok;
}

}  // namespace

// An exception would end the program, as a failure should.
int main() {  // NOLINT(bugprone-exception-escape)
  const bool ok = exercise<int>() && exercise<long long>() && exercise<double>();
  return ok ? 0 : 1;
}
