// A derived class that changes element access: every library operation sees the override.
#include <matrix/Matrix.h>

#include <cstdlib>
#include <iostream>

namespace {

// Presents another matrix transposed, without copying it: (i, j) of the view is (j, i) of the
// source, and writes go through to the source. multiply, equals and the rest know nothing of
// the view; they work on it only because they reach shape and elements through the virtual
// getRows, getCols, get and set.
class TransposedView : public Matrix<int> {
 public:
  explicit TransposedView(Matrix<int>& viewed) : Matrix<int>(0, 0), source(viewed) {}

  using Matrix<int>::operator=;

  int get(int row, int col) const override { return source.get(col, row); }
  void set(int row, int col, int value) override { source.set(col, row, value); }
  int getRows() const override { return source.getCols(); }
  int getCols() const override { return source.getRows(); }

 private:
  Matrix<int>& source;
};

}  // namespace

int main() {
  Matrix<int> a(2, 3);
  int next = 1;
  for (int i = 1; i <= 2; ++i) {
    for (int j = 1; j <= 3; ++j) a.set(i, j, next++);
  }
  TransposedView view(a);

  a.print(std::cout) << "\n";
  std::cout << "a times its transposed view:\n";
  a.multiply(view).print(std::cout) << "\n";
  std::cout << std::boolalpha;
  std::cout << "view equals a.transpose(): " << view.equals(a.transpose()) << "\n";
  std::cout << "a equals the view: " << a.equals(view) << "\n";

  view.set(3, 1, 30);  // writes (1, 3) of a
  std::cout << "after view.set(3, 1, 30), a is\n";
  a.print(std::cout) << "\n";
  return EXIT_SUCCESS;
}
