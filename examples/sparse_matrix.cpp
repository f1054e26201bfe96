// A sparse matrix: a dictionary of keys, std::map from (row, column) to the nonzero elements,
// with a 0 x 0 base part. It overrides what a subclass with storage of its own must: get, set,
// getRows, getCols and resize (assignment and swap reshape through resize); every library
// operation then reads and writes the map.
#include <matrix/Matrix.h>

#include <cstddef>
#include <iostream>
#include <map>
#include <utility>

namespace {

class Sparse : public Matrix<int> {
 public:
  // The base part is 0 x 0, which allocates nothing; the elements live in the map.
  Sparse(int rowCount, int colCount) : Matrix<int>(0, 0), rows(rowCount), cols(colCount) {
    if (rowCount < 0 || colCount < 0) throw MatrixException("Sparse: negative shape");
  }
  // Copies the map, not the elements through get: the implicit copy constructor would build
  // Matrix<int>(source), a dense copy of every position that nothing reads.
  Sparse(const Sparse& source)
      : Matrix<int>(0, 0), rows(source.rows), cols(source.cols), entries(source.entries) {}
  ~Sparse() override = default;

  // sparse = anyMatrix: Matrix's assignment, through the overrides below.
  using Matrix<int>::operator=;
  // sparse = otherSparse copies the map. The implicit copy assignment would run Matrix's
  // assignment through the overrides (a dense copy and a swap) and then copy the members again.
  Sparse& operator=(const Sparse& source) {
    std::map<std::pair<int, int>, int> copy = source.entries;  // may throw; nothing changed yet
    entries.swap(copy);
    rows = source.rows;
    cols = source.cols;
    return *this;
  }

  int get(int row, int col) const override {
    check(row, col, "get: OOB row", "get: OOB column");
    const auto found = entries.find({row, col});
    return found == entries.end() ? 0 : found->second;
  }
  // Zero is not stored, so the map holds the nonzero elements only.
  void set(int row, int col, int value) override {
    check(row, col, "set: OOB row", "set: OOB column");
    if (value == 0) {
      entries.erase({row, col});
    } else {
      entries[{row, col}] = value;
    }
  }
  int getRows() const override { return rows; }
  int getCols() const override { return cols; }
  // A new shape with every element zero, as Matrix::resize gives.
  void resize(int rowCount, int colCount) override {
    if (rowCount < 0 || colCount < 0) throw MatrixException("resize: negative shape");
    entries.clear();
    rows = rowCount;
    cols = colCount;
  }

  std::size_t stored() const { return entries.size(); }

 private:
  void check(int row, int col, const char* rowText, const char* colText) const {
    if (row < 1 || row > rows) throw MatrixException(rowText);
    if (col < 1 || col > cols) throw MatrixException(colText);
  }

  int rows;
  int cols;
  std::map<std::pair<int, int>, int> entries;
};

}  // namespace

int main() {
  Sparse s(4, 4);
  s.set(1, 1, 2);
  s.set(2, 3, 5);
  s.set(4, 2, -1);
  std::cout << "s, storing " << s.stored() << " elements:\n" << s << "\n";

  // Results are plain Matrix<int>: every position of s is read through get.
  const Matrix<int> dense(s);
  std::cout << "s * identity equals s: " << std::boolalpha
            << (s * Matrix<int>::identity(4) == dense) << "\n";
  std::cout << "sum " << matrix::sum(s) << ", trace " << matrix::trace(s) << "\n";

  // The views and row operations read and write the map.
  matrix::TransposedView<int> transposed(s);
  transposed.set(1, 4, 7);  // (4, 1) of s
  s.rowSwap(1, 4);
  matrix::BlockView<int>(s, 3, 3, 2, 2) = Matrix<int>{{0, 0}, {0, 9}};
  std::cout << "after the writes, s stores " << s.stored() << ":\n" << s << "\n";

  // Assignment from a plain matrix reshapes the map through resize.
  s = Matrix<int>{{0, 3}, {4, 0}};
  std::cout << "s = {{0, 3}, {4, 0}} stores " << s.stored() << "; s * s is\n" << s * s << "\n";

  try {
    s.get(3, 1);
  } catch (const MatrixException& e) {
    std::cout << e << "\n";
  }
}
