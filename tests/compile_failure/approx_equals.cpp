// approxEquals of integral elements, which the library refuses with its own message;
// tests/CMakeLists.txt compiles this file and expects that message.
#include <matrix/Matrix.h>

int main() {
  const Matrix<int> m(1, 1);
  return matrix::approxEquals(m, m, 0) ? 0 : 1;
}
