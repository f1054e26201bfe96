// What a user writes by hand for the workload: a class with a virtual interface whose get and set
// check the row against 1 and against getRows() asked through the vtable, and the column against
// 1 and the stored count (Matrix's also test the row against the stored count), and naive
// operations that make, on every matrix, the same calls in the same order as the library's virtual
// path. bench/virtual_path.sh measures the forwarding subclass's workload against this one: the
// floor of the virtual path. Results and copies are this class too, as a user would write them.
#pragma once

#include <cstring>
#include <memory>
#include <stdexcept>

namespace bench {

class HandMatrix {
 public:
  HandMatrix() : HandMatrix(1, 1) {}
  HandMatrix(int rowCount, int colCount)
      : rows(rowCount), cols(colCount), elements(new int[count(rowCount, colCount)]()) {}
  // A copy as the source presents itself: its rows, its columns, then its elements row by row.
  HandMatrix(const HandMatrix& source) : rows(source.getRows()), cols(source.getCols()) {
    elements.reset(new int[count(rows, cols)]);
    for (int i = 1; i <= rows; ++i) {
      for (int j = 1; j <= cols; ++j) elements.get()[index(i, j)] = source.get(i, j);
    }
  }
  HandMatrix(HandMatrix&&) = default;
  virtual ~HandMatrix() = default;

  HandMatrix& operator=(const HandMatrix& source) {
    HandMatrix copy(source);
    exchange(copy);
    return *this;
  }
  // A result needs no copy of its own: it is the copy.
  HandMatrix& operator=(HandMatrix&& source) {
    exchange(source);
    return *this;
  }

  virtual int get(int row, int col) const {
    if (row < 1 || row > getRows()) fail("get: OOB row");
    if (col < 1 || col > cols) fail("get: OOB column");
    return elements.get()[index(row, col)];
  }
  virtual void set(int row, int col, int value) {
    if (row < 1 || row > getRows()) fail("set: OOB row");
    if (col < 1 || col > cols) fail("set: OOB column");
    elements.get()[index(row, col)] = value;
  }
  virtual int getRows() const { return rows; }
  virtual int getCols() const { return cols; }
  virtual void resize(int rowCount, int colCount) {
    elements.reset(new int[count(rowCount, colCount)]());
    rows = rowCount;
    cols = colCount;
  }

  // Each loop asks its bound anew at every test, as the library's virtual path does; the result
  // is written straight into its own array, checked against its counts.
  HandMatrix multiply(const HandMatrix& other) const {
    const int innerCount = getCols();
    const int otherRows = other.getRows();
    if (innerCount != otherRows) fail("multiply: incompatible matrices");
    const int resultRows = getRows();
    const int resultCols = other.getCols();
    HandMatrix result(resultRows, resultCols);
    for (int i = 1; i <= getRows(); ++i) {
      for (int j = 1; j <= other.getCols(); ++j) {
        int sum = 0;
        for (int k = 1; k <= getCols(); ++k) {
          sum = static_cast<int>(static_cast<unsigned>(sum) +
                                 static_cast<unsigned>(get(i, k)) *
                                     static_cast<unsigned>(other.get(k, j)));
        }
        result.store(i, j, sum);
      }
    }
    return result;
  }
  HandMatrix add(const HandMatrix& other) const {
    return combine(other, "add: incompatible matrices", 1u);
  }
  HandMatrix subtract(const HandMatrix& other) const {
    return combine(other, "subtract: incompatible matrices", ~0u);
  }
  HandMatrix transpose() const {
    const int resultRows = getCols();
    const int resultCols = getRows();
    HandMatrix result(resultRows, resultCols);
    for (int i = 1; i <= getCols(); ++i) {
      for (int j = 1; j <= getRows(); ++j) result.store(i, j, get(j, i));
    }
    return result;
  }

 private:
  [[noreturn]] static void fail(const char* text) { throw std::runtime_error(text); }
  static std::size_t count(int rowCount, int colCount) {
    return static_cast<std::size_t>(rowCount) * static_cast<std::size_t>(colCount);
  }
  std::ptrdiff_t index(int row, int col) const {
    return static_cast<std::ptrdiff_t>(row - 1) * cols + (col - 1);
  }
  void store(int row, int col, int value) {
    if (row < 1 || row > rows) fail("set: OOB row");
    if (col < 1 || col > cols) fail("set: OOB column");
    elements.get()[index(row, col)] = value;
  }

  // sign 1 adds, ~0u (-1) subtracts, wrapping.
  HandMatrix combine(const HandMatrix& other, const char* text, unsigned sign) const {
    const int leftRows = getRows();
    const int rightRows = other.getRows();
    if (leftRows != rightRows) fail(text);
    const int leftCols = getCols();
    const int rightCols = other.getCols();
    if (leftCols != rightCols) fail(text);
    HandMatrix result(leftRows, leftCols);
    for (int i = 1; i <= getRows(); ++i) {
      for (int j = 1; j <= getCols(); ++j) {
        const int mine = get(i, j);
        const int theirs = other.get(i, j);
        result.store(
            i, j,
            static_cast<int>(static_cast<unsigned>(mine) + sign * static_cast<unsigned>(theirs)));
      }
    }
    return result;
  }

  // The library's swap through the calls: other's values saved, other takes this shape and
  // values (fresh bounds), this takes the saved ones.
  void exchange(HandMatrix& other) {
    const int otherRows = other.getRows();
    const int otherCols = other.getCols();
    const std::unique_ptr<int[]> saved(new int[count(otherRows, otherCols)]);
    for (int i = 1; i <= otherRows; ++i) {
      for (int j = 1; j <= otherCols; ++j) {
        saved.get()[static_cast<std::ptrdiff_t>(i - 1) * otherCols + (j - 1)] = other.get(i, j);
      }
    }
    const int ownRows = getRows();
    const int ownCols = getCols();
    other.resize(ownRows, ownCols);
    for (int i = 1; i <= getRows(); ++i) {
      for (int j = 1; j <= getCols(); ++j) other.set(i, j, get(i, j));
    }
    resize(otherRows, otherCols);
    for (int i = 1; i <= otherRows; ++i) {
      for (int j = 1; j <= otherCols; ++j) {
        set(i, j, saved.get()[static_cast<std::ptrdiff_t>(i - 1) * otherCols + (j - 1)]);
      }
    }
  }

  int rows;
  int cols;
  std::unique_ptr<int[]> elements;
};

}  // namespace bench
