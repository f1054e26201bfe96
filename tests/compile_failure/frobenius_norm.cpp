// frobeniusNorm of class elements, which the library refuses with its own message alone;
// tests/CMakeLists.txt compiles this file and expects that message.
#include <matrix/Matrix.h>

#include <complex>

int main() {
  const Matrix<std::complex<double>> m(1, 1);
  return matrix::frobeniusNorm(m) == 0 ? 0 : 1;
}
