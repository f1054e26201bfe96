// A symmetric matrix that stores only its upper triangle: (i, j) and (j, i) are one element, so
// set writes both. It refuses what it cannot keep symmetric with texts of its own: the row
// operations (through the mirrored set they would not be row operations), a non-square shape,
// and assignment or swap with a matrix that is not symmetric.
#include <matrix/Matrix.h>

#include <cstddef>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

namespace {

class Symmetric : public Matrix<int> {
 public:
  // A qualified call: the override itself, without a virtual call from a constructor.
  explicit Symmetric(int order) : Matrix<int>(0, 0) { Symmetric::resize(order, order); }
  // Copies the triangle; the implicit copy constructor would build a dense base part.
  Symmetric(const Symmetric& source) : Matrix<int>(0, 0), size(source.size), upper(source.upper) {}
  ~Symmetric() override = default;

  // Assignment from any matrix, compound assignment (s += m) included: Matrix's, which copies the
  // source and swaps with the copy through the swap below, which refuses one that is not
  // symmetric.
  using Matrix<int>::operator=;
  Symmetric& operator=(const Symmetric& source) {
    std::vector<int> copy = source.upper;
    upper.swap(copy);
    size = source.size;
    return *this;
  }
  // Matrix's swap reshapes both sides through resize and writes them through set, which is
  // right once the other side is known to be symmetric. Only s.swap(m) comes here: m.swap(s) is
  // m's own swap, which writes s through resize and the mirrored set.
  void swap(Matrix<int>& other) override {  // NOLINT(bugprone-exception-escape): it may throw
    if (!isSymmetric(other)) throw MatrixException("swap: not symmetric");
    Matrix<int>::swap(other);
  }

  int get(int row, int col) const override { return upper[index(row, col, "get")]; }
  void set(int row, int col, int value) override { upper[index(row, col, "set")] = value; }
  int getRows() const override { return size; }
  int getCols() const override { return size; }
  void resize(int rowCount, int colCount) override {
    if (rowCount != colCount || rowCount < 0) throw MatrixException("resize: not square");
    upper.assign(static_cast<std::size_t>(rowCount) * static_cast<std::size_t>(rowCount + 1) / 2,
                 0);
    size = rowCount;
  }

  void rowSwap(int /*row1*/, int /*row2*/) override { refuse("rowSwap"); }
  // The usings keep the base's compile-time refusal of a floating-point factor.
  using Matrix<int>::rowMultiply;
  void rowMultiply(int /*row*/, int /*factor*/) override { refuse("rowMultiply"); }
  using Matrix<int>::rowAdd;
  void rowAdd(int /*target*/, int /*source*/, int /*factor*/) override { refuse("rowAdd"); }

 private:
  [[noreturn]] static void refuse(const std::string& operation) {
    throw MatrixException(operation + ": a symmetric matrix has no row operations");
  }

  static bool isSymmetric(const Matrix<int>& m) {
    if (m.getRows() != m.getCols()) return false;
    for (int i = 1; i <= m.getRows(); ++i) {
      for (int j = i + 1; j <= m.getCols(); ++j) {
        if (m.get(i, j) != m.get(j, i)) return false;
      }
    }
    return true;
  }

  // The place of (i, j), i <= j, in the upper triangle stored row by row; (j, i) has the same.
  std::size_t index(int row, int col, const std::string& operation) const {
    if (row < 1 || row > size) throw MatrixException(operation + ": OOB row");
    if (col < 1 || col > size) throw MatrixException(operation + ": OOB column");
    if (row > col) std::swap(row, col);
    const auto i = static_cast<std::size_t>(row - 1);
    const auto j = static_cast<std::size_t>(col - 1);
    const auto n = static_cast<std::size_t>(size);
    return i * (2 * n - i + 1) / 2 + (j - i);
  }

  int size = 0;
  std::vector<int> upper;
};

}  // namespace

int main() {
  Symmetric s(3);
  s.set(1, 1, 4);
  s.set(1, 2, 1);  // (2, 1) too
  s.set(2, 3, -2);
  s.set(3, 3, 5);
  std::cout << "s:\n" << s << "\n";

  // It works as any matrix: with plain matrices and views, the results plain.
  const Matrix<int> m{{1, 0, 2}, {0, 1, 0}, {2, 0, 1}};  // symmetric
  std::cout << std::boolalpha
            << "s equals its transposed view: " << (s == matrix::TransposedView<int>(s)) << "\n";
  std::cout << "sum " << matrix::sum(s) << ", trace " << matrix::trace(s) << "\n";
  std::cout << "s * m (not symmetric):\n" << s * m << "\n";

  s += m;  // symmetric plus symmetric: accepted
  std::cout << "s += m:\n" << s << "\n";

  // What it cannot keep symmetric, it refuses, changing nothing.
  Matrix<int> asymmetric{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
  for (int attempt = 1; attempt <= 5; ++attempt) {
    try {
      if (attempt == 1) s.rowSwap(1, 2);
      if (attempt == 2) s.rowAdd(1, 2, 3);
      if (attempt == 3) s = asymmetric;
      if (attempt == 4) s *= m;  // s * m is not symmetric
      if (attempt == 5) s.swap(asymmetric);
    } catch (const MatrixException& e) {
      std::cout << e << "\n";
    }
  }
  std::cout << "s is unchanged:\n" << s << "\n";
}
