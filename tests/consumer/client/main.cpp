// A user of the library: derives from Matrix<int> and checks that a library operation, compiled
// on the user's side of the package or in the compiled instantiation, reads elements through the
// override, that the free functions and read-only views work there too, and that the version
// header reports MATRIX_EXPECTED_VERSION.
#include <matrix/Matrix.h>
#include <matrix/MatrixException.h>
#include <matrix/Views.h>
#include <matrix/version.h>

#include <iostream>
#include <string>
#include <utility>

// Built with matrix::instances, or with the instantiation's source compiled beside it.
#if defined(MATRIX_CLIENT_EXPECTS_INSTANCES) && !MATRIX_EXTERN_TEMPLATES
#error "the compiled instantiation did not define MATRIX_EXTERN_TEMPLATES as 1"
#endif

namespace {

// Reads every element as twice its stored value.
class Doubled : public Matrix<int> {
 public:
  using Matrix<int>::Matrix;
  using Matrix<int>::operator=;

  int get(int row, int col) const override { return 2 * Matrix<int>::get(row, col); }
};

}  // namespace

int main() {
  const std::string version = std::to_string(MATRIX_VERSION_MAJOR) + "." +
                              std::to_string(MATRIX_VERSION_MINOR) + "." +
                              std::to_string(MATRIX_VERSION_PATCH);
  if (version != MATRIX_EXPECTED_VERSION) {
    std::cerr << "matrix/version.h says " << version << ", expected " << MATRIX_EXPECTED_VERSION
              << "\n";
    return 1;
  }

  Doubled a(2, 2);
  a.set(1, 1, 1);
  a.set(1, 2, 2);
  a.set(2, 1, 3);
  a.set(2, 2, 4);
  Matrix<int> identity(2, 2);
  identity.set(1, 1, 1);
  identity.set(2, 2, 1);

  const std::string product = a.multiply(identity).toString();
  const std::string expected = "+---+---+\n|  2|  4|\n+---+---+\n|  6|  8|\n+---+---+";
  if (product != expected) {
    std::cerr << "multiply did not read through the override:\n" << product << "\n";
    return 1;
  }

  try {
    a.get(3, 1);
    std::cerr << "get(3, 1) of a 2 x 2 matrix did not throw\n";
    return 1;
  } catch (const MatrixException& e) {
    if (e.getName() != "get: OOB row") {
      std::cerr << "unexpected exception text: " << e << "\n";
      return 1;
    }
  }

  // The free functions, read through the override and through a read-only view.
  const ReadOnlyTransposedView<int> view(a);     // reads {{2, 6}, {4, 8}}
  Matrix<int> squared = matrix::power(view, 2);  // {{28, 60}, {40, 88}}
  squared -= 2 * Matrix<int>::identity(2);
  const Matrix<double> halved = Matrix<double>(squared) * 0.5;
  Matrix<int> other(1, 1);
  using std::swap;
  swap(squared, other);
  if (matrix::trace(other) != 112 || squared.getRows() != 1 || -matrix::trace(a) != -10 ||
      !matrix::approxEquals(halved, Matrix<double>{{13, 30}, {20, 43}}, 0.0)) {
    std::cerr << "the free functions gave unexpected results:\n" << other << "\n" << halved << "\n";
    return 1;
  }
  try {
    ReadOnlyBlockView<int>(a, 1, 1, 1, 1).set(1, 1, 0);
    std::cerr << "set of a read-only view did not throw\n";
    return 1;
  } catch (const MatrixException& e) {
    if (e.getName() != "set: read-only view") {
      std::cerr << "unexpected exception text: " << e << "\n";
      return 1;
    }
  }
  return 0;
}
