// Derived classes of Matrix that must act exactly as a Matrix does, shared by the tests and the
// fuzzer, so without GoogleTest: one whose overrides only forward to Matrix, and one that keeps its
// shape and elements outside its Matrix part, as a view does.
#pragma once

#include <matrix/Matrix.h>

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

namespace matrix_test {

// Overrides element access, the dimensions and resize, each only forwarding to Matrix: every
// operation then takes the virtual path, and must act exactly as it does for a Matrix. The
// constructors are Matrix's own.
template <typename T>
class ForwardingMatrix : public Matrix<T> {
 public:
  ForwardingMatrix() = default;
  ForwardingMatrix(int rowCount, int colCount) : Matrix<T>(rowCount, colCount) {}
  explicit ForwardingMatrix(const Matrix<T>& values) : Matrix<T>(values) {}
  ForwardingMatrix(const ForwardingMatrix&) = delete;
  ForwardingMatrix& operator=(const ForwardingMatrix&) = delete;
  using Matrix<T>::operator=;

  T get(int row, int col) const override { return Matrix<T>::get(row, col); }
  void set(int row, int col, T value) override { Matrix<T>::set(row, col, value); }
  int getRows() const override { return Matrix<T>::getRows(); }
  int getCols() const override { return Matrix<T>::getCols(); }
  void resize(int rowCount, int colCount) override { Matrix<T>::resize(rowCount, colCount); }
};

// Keeps its shape and elements in members of its own and its Matrix part at 0 x 0, as a view does,
// but otherwise acts as a Matrix, resize included. Whatever in the library reads Matrix's fields or
// array instead of asking the virtual interface goes wrong for it. Its position tests, texts and
// shape rule are written out here, not borrowed from Matrix.
template <typename T>
class StoredElsewhereMatrix : public Matrix<T> {
 public:
  // As Matrix's constructors: 1 x 1 of zero; rowCount x colCount of zeros, refused as resize
  // refuses it; the shape and values of values, read through its get.
  StoredElsewhereMatrix() : StoredElsewhereMatrix(1, 1) {}
  StoredElsewhereMatrix(int rowCount, int colCount) : Matrix<T>(0, 0), rows_(0), cols_(0) {
    reshape(rowCount, colCount);
  }
  explicit StoredElsewhereMatrix(const Matrix<T>& values)
      : Matrix<T>(0, 0), rows_(values.getRows()), cols_(values.getCols()), elements_(count()) {
    for (int i = 1; i <= rows_; ++i) {
      for (int j = 1; j <= cols_; ++j) elements_[offset(i, j)] = values.get(i, j);
    }
  }
  StoredElsewhereMatrix(const StoredElsewhereMatrix&) = delete;
  StoredElsewhereMatrix& operator=(const StoredElsewhereMatrix&) = delete;
  using Matrix<T>::operator=;

  // The position tests and texts of Matrix's own get and set.
  T get(int row, int col) const override {
    if (row < 1 || row > getRows()) throw MatrixException("get: OOB row");
    if (col < 1 || col > cols_) throw MatrixException("get: OOB column");
    return elements_[offset(row, col)];
  }
  void set(int row, int col, T value) override {
    if (row < 1 || row > getRows()) throw MatrixException("set: OOB row");
    if (col < 1 || col > cols_) throw MatrixException("set: OOB column");
    elements_[offset(row, col)] = value;
  }

  int getRows() const override { return rows_; }
  int getCols() const override { return cols_; }

  void resize(int rowCount, int colCount) override { reshape(rowCount, colCount); }

 private:
  // Matrix's rule for shapes: a negative count, or a count whose elements could not be addressed
  // (more than PTRDIFF_MAX bytes), is refused before anything changes. Not virtual, so that the
  // constructor may call it.
  void reshape(int rowCount, int colCount) {
    const std::size_t maxCount = static_cast<std::size_t>(PTRDIFF_MAX) / sizeof(T);
    if (rowCount < 0 || colCount < 0 ||
        (colCount != 0 &&
         static_cast<std::size_t>(rowCount) > maxCount / static_cast<std::size_t>(colCount))) {
      throw std::bad_array_new_length();
    }
    std::vector<T> fresh(static_cast<std::size_t>(rowCount) * static_cast<std::size_t>(colCount));
    rows_ = rowCount;
    cols_ = colCount;
    elements_.swap(fresh);
  }

  std::size_t count() const {
    return static_cast<std::size_t>(rows_) * static_cast<std::size_t>(cols_);
  }
  std::size_t offset(int row, int col) const {
    return static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(cols_) +
           static_cast<std::size_t>(col - 1);
  }

  int rows_;
  int cols_;
  std::vector<T> elements_;
};

// Whether the Matrix part of m, read past any override, is 0 x 0: a StoredElsewhereMatrix whose
// Matrix part has a shape was given one by an operation that bypassed its overrides.
template <typename T>
bool basePartIsEmpty(const Matrix<T>& m) {
  return m.Matrix<T>::getRows() == 0 && m.Matrix<T>::getCols() == 0;
}

}  // namespace matrix_test
