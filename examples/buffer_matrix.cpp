// A matrix over a buffer owned elsewhere (a C array, a std::vector, memory mapped from a file):
// row-major, with a 0 x 0 base part. It overrides get, set, getRows and getCols, and resize,
// which refuses another shape: the buffer cannot grow. Copying would make a second matrix over
// the same buffer, so it is not copyable; std::swap then does not compile for it, and
// `using std::swap; swap(a, b)` takes Matrix's swap, which exchanges the values.
#include <matrix/Matrix.h>

#include <algorithm>
#include <cstddef>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

namespace {

class BufferMatrix : public Matrix<int> {
 public:
  // data holds rowCount * colCount elements and must outlive the matrix.
  BufferMatrix(int* data, int rowCount, int colCount)
      : Matrix<int>(0, 0), buffer(data), rows(rowCount), cols(colCount) {}
  BufferMatrix(const BufferMatrix&) = delete;
  ~BufferMatrix() override = default;

  // Assignment copies values into the buffer; another shape is refused by resize, which
  // Matrix's assignment calls before it writes anything here.
  using Matrix<int>::operator=;
  // Matrix's assignment copies the source first, so assigning a matrix to itself is safe.
  // NOLINTNEXTLINE(bugprone-unhandled-self-assignment)
  BufferMatrix& operator=(const BufferMatrix& source) {
    Matrix<int>::operator=(source);
    return *this;
  }

  int get(int row, int col) const override { return buffer[place(row, col, "get")]; }
  void set(int row, int col, int value) override { buffer[place(row, col, "set")] = value; }
  int getRows() const override { return rows; }
  int getCols() const override { return cols; }
  // The same shape, every element zero, as Matrix::resize gives; another shape is refused.
  void resize(int rowCount, int colCount) override {
    if (rowCount != rows || colCount != cols)
      throw MatrixException("resize: the buffer has a fixed shape");
    std::fill(buffer, buffer + static_cast<std::ptrdiff_t>(rows) * cols, 0);
  }

 private:
  std::size_t place(int row, int col, const std::string& operation) const {
    if (row < 1 || row > rows) throw MatrixException(operation + ": OOB row");
    if (col < 1 || col > cols) throw MatrixException(operation + ": OOB column");
    return static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(cols) +
           static_cast<std::size_t>(col - 1);
  }

  int* buffer;
  int rows;
  int cols;
};

void show(const char* what, const std::vector<int>& storage) {
  std::cout << what << ":";
  for (const int value : storage) std::cout << " " << value;
  std::cout << "\n";
}

}  // namespace

int main() {
  std::vector<int> storage{1, 2, 3, 4, 5, 6};  // owned here, not by the matrix
  BufferMatrix b(storage.data(), 2, 3);
  std::cout << b << "\n";

  // Library operations read and write the buffer.
  b.rowSwap(1, 2);
  show("after rowSwap(1, 2)", storage);
  b += Matrix<int>(2, 3, {10, 10, 10, 0, 0, 0});
  show("after += a plain matrix", storage);
  matrix::TransposedView<int>(b).set(3, 1, 0);  // (1, 3) of b
  show("after a write through a transposed view", storage);
  std::cout << "sum " << matrix::sum(b) << ", b times its transpose:\n"
            << b * matrix::TransposedView<int>(b) << "\n";

  // A matrix of another shape would need another buffer: refused, the buffer unchanged.
  try {
    b = Matrix<int>::identity(2);
  } catch (const MatrixException& e) {
    std::cout << e << "\n";
  }
  show("unchanged", storage);

  // Two matrices over two buffers exchange their values.
  std::vector<int> other{0, 0, 0, 0, 0, 7};
  BufferMatrix c(other.data(), 2, 3);
  using std::swap;
  swap(b, c);  // Matrix's swap: BufferMatrix is not copyable, so std::swap is not a candidate
  show("after swap, the first buffer", storage);
  show("the second buffer", other);
}
