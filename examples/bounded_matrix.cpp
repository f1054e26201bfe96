// The smallest complete subclass: a filter on set. Every element a library operation writes
// into it is clamped to [low, high]; the elements stay in the base part, so nothing else is
// overridden.
#include <matrix/Matrix.h>

#include <algorithm>
#include <iostream>

class Bounded : public Matrix<int> {
 public:
  Bounded(int rowCount, int colCount, int lowest, int highest)
      : Matrix<int>(rowCount, colCount), low(lowest), high(highest) {}

  // bounded = anyMatrix, clamped through set; without this line it does not compile.
  using Matrix<int>::operator=;
  // The bounds stay this matrix's own. The implicit copy assignment would clamp with the old
  // bounds and then copy the source's, which may not hold the values.
  Bounded& operator=(const Bounded& source) {
    Matrix<int>::operator=(source);
    return *this;
  }

  void set(int row, int col, int value) override {
    Matrix<int>::set(row, col, std::clamp(value, low, high));
  }

 private:
  int low;
  int high;
};

int main() {
  Bounded small(2, 2, 0, 9);
  small = Matrix<int>{{1, 20}, {-3, 4}};  // assigned through set: {{1, 9}, {0, 4}}
  std::cout << small << "\n";

  // Results are plain matrices, never clamped; assigning one back clamps it.
  std::cout << small * 100 << "\n";  // {{100, 900}, {0, 400}}
  small *= 100;                      // small = small * 100, through set
  std::cout << small << "\n";        // {{9, 9}, {0, 9}}

  // Views and row operations write through set too.
  small.rowAdd(2, 1, -2);                           // row 2: {0 - 18, 9 - 18}, clamped to {0, 0}
  matrix::TransposedView<int>(small).set(1, 2, 5);  // (2, 1) of small
  std::cout << small << "\n" << matrix::sum(small) << "\n";  // {{9, 9}, {5, 0}}, 23
}
