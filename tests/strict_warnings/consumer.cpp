// A program's translation unit that uses the whole interface for integral and floating-point
// elements, built by the tests with the strictest warnings users turn on, as errors, and the
// library's headers under -I: none of those warnings may come from the library.
#include <matrix/Matrix.h>

#include <iostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// A subclass as users write one, so that the operations' paths for derived operands are
// compiled too.
template <typename T>
class Logged : public Matrix<T> {
 public:
  using Matrix<T>::Matrix;
  using Matrix<T>::operator=;
  T get(int row, int col) const override {
    // Counting happens inside a const get, which is why reads is mutable.
    ++reads;
    // Qualified, since an unqualified get would call this override again without end.
    return Matrix<T>::get(row, col);
  }
  mutable int reads = 0;
};

// Building every value from one keeps literals of another type out of T's arithmetic. With one =
// 1, a is {{1, 2}, {3, 1}}.
template <typename T>
int exercise(T one) {
  Matrix<T> a{{one, one + one}, {one + one + one, one}};
  Matrix<T> b = Matrix<T>::identity(2);
  Matrix<T> c(2, 2);
  Logged<T> logged(2, 2);
  logged = a;

  Matrix<T> r = a + b;
  r = a - b;
  r = a * b;
  r = a + one;
  r = one + a;
  r = a - one;
  r = a * one;
  r = one * a;
  r = -a;
  r += b;
  r -= b;
  r *= b;
  r += one;
  r -= one;
  r *= one;
  // logged holds a's values and b is the identity, so the chain up to multiply yields a
  // transposed.
  r = a.add(b).subtract(logged).multiply(a.transpose()).add(one);
  r.rowSwap(1, 2);
  r.rowMultiply(1, one);
  r.rowAdd(1, 2, one);
  r.resize(3, 3);
  r.set(3, 3, one);
  // The two swaps cancel out: c is 2 x 2 again and r keeps its 3 x 3 shape, which adds 6 to score
  // below.
  swap(r, c);
  c.swap(r);

  int score = 0;
  score += a == b ? 1 : 0;
  score += a != b ? 1 : 0;
  score += a.equals(logged) ? 1 : 0;
  score += b.isIdentity() ? 1 : 0;
  score += c.isZero() ? 1 : 0;
  score += r.getRows() + r.getCols();

  // For one = 1 the terms are 7 + 2 + 2 + 38 + 7 = 56.
  T total = matrix::sum(a) + matrix::trace(a) + matrix::sum(matrix::hadamard(a, b)) +
            matrix::trace(matrix::power(a, 3)) + matrix::sum(logged);
  const std::vector<T> values = matrix::toVector(a);
  score += static_cast<int>(values.size());
  score += matrix::frobeniusNorm(a) > 0 ? 1 : 0;
  const Matrix<T> doubled = matrix::transform(a, [](const T& value) { return value + value; });
  matrix::forEach(doubled, [&](int row, int col, const T& value) {
    if (row == col) total = total + value;
  });
  // With T = double this converts to a narrower kind of number, so 1.5 becomes 1.
  const Matrix<long> widened(a);
  score += static_cast<int>(widened.get(1, 1));

  matrix::TransposedView<T> transposed(a);
  matrix::BlockView<T> block(c, 1, 1, 2, 2);
  const matrix::ReadOnlyTransposedView<T> readTransposed(b);
  const matrix::ReadOnlyBlockView<T> readBlock(a, 1, 1, 1, 2);
  block = transposed;
  // Position (1, 2) of the view is a's (2, 1). For one = 1 that element drops from 3 to 1, and the
  // swap below brings the 3 back from c.
  transposed.set(1, 2, one);
  block.swap(transposed);
  // Both products are 2 x 2, as block is: the last multiplies a 2 x 1 by a 1 x 2.
  r = transposed * readTransposed + block - readBlock.transpose() * readBlock;
  score += readBlock == readTransposed ? 1 : 0;
  score += matrix::sum(block) > total ? 1 : 0;

  std::ostringstream out;
  out << a << readBlock;
  score += static_cast<int>(a.toString().size() + out.str().size());
  try {
    // Positions start at 1, so this throws; the cast marks the result as deliberately dropped.
    static_cast<void>(a.get(0, 0));
  } catch (const MatrixException& e) {
    out << e;
    score += static_cast<int>(e.getName().size() + out.str().size());
  }
  return score + (total > T{} ? 1 : 0);
}

int exerciseFloating() {
  const Matrix<double> a{{0.5, 1.0}, {2.0, -0.25}};
  Matrix<double> b(a);
  // The difference of 1e-12 lies well within the 1e-9 tolerance.
  b.set(1, 1, 0.5 + 1e-12);
  int score = matrix::approxEquals(a, b, 1e-9) ? 1 : 0;
  const Matrix<float> f{{0.5F}};
  score += matrix::approxEquals(f, f, 0.0F) ? 1 : 0;
  score += matrix::frobeniusNorm(f) > 0.0F ? 1 : 0;
  return score;
}

}  // namespace

int main() {
  const int score = exercise(1) + exercise(1.5) + exerciseFloating();
  std::cout << score << '\n';
  return score > 0 ? 0 : 1;
}
