// A transposed view: every library operation works on it, because each reaches shape and
// elements only through the virtual getRows, getCols, get and set.
#include <matrix/Matrix.h>
#include <matrix/Views.h>

#include <cstdlib>
#include <iostream>

int main() {
  Matrix<int> a{{1, 2, 3}, {4, 5, 6}};
  TransposedView view(a);  // (i, j) of the view is (j, i) of a; nothing is copied

  a.print(std::cout) << "\n";
  std::cout << "its transposed view:\n";
  view.print(std::cout) << "\n";
  std::cout << "a times its transposed view:\n";
  a.multiply(view).print(std::cout) << "\n";
  std::cout << std::boolalpha;
  std::cout << "view equals a.transpose(): " << view.equals(a.transpose()) << "\n";
  std::cout << "a equals the view: " << a.equals(view) << "\n";

  view.set(3, 1, 30);  // writes (1, 3) of a
  std::cout << "after view.set(3, 1, 30), a is\n";
  a.print(std::cout) << "\n";

  // Row operations on the view are column operations on a.
  view.rowSwap(1, 3);
  view.rowAdd(2, 3, -2);
  std::cout << "after view.rowSwap(1, 3) and view.rowAdd(2, 3, -2), a is\n";
  a.print(std::cout) << "\n";
  return EXIT_SUCCESS;
}
