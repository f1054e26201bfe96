// Implementations of the Matrix<int> interface that the behaviour tables run on, one test body
// for all of them, in the manner of googletest's sample7: a table that passes for Matrix must
// pass for every class derived from it that presents the same shape and values.
#pragma once

#include <gtest/gtest.h>
#include <matrix/Matrix.h>

#include <cstddef>
#include <memory>
#include <new>
#include <ostream>
#include <string>
#include <vector>

namespace matrix_test {

// Overrides element access, the dimensions and resize, each only forwarding to Matrix: every
// operation then takes the virtual path, and must act exactly as it does for a Matrix.
template <typename T>
class ForwardingMatrix : public Matrix<T> {
 public:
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

// Keeps its shape and elements in members of its own and its Matrix part at 0 x 0, as a view
// does, but otherwise acts as a Matrix, resize included. Whatever in the library reads Matrix's
// fields or array instead of asking the virtual interface goes wrong for it.
template <typename T>
class StoredElsewhereMatrix : public Matrix<T> {
 public:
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

  // Matrix's rule for shapes: a negative count, or a count whose elements could not be
  // addressed, is refused before anything changes.
  void resize(int rowCount, int colCount) override {
    if (rowCount < 0 || colCount < 0 ||
        (colCount != 0 && static_cast<std::size_t>(rowCount) >
                              elements_.max_size() / static_cast<std::size_t>(colCount))) {
      throw std::bad_array_new_length();
    }
    std::vector<T> fresh(static_cast<std::size_t>(rowCount) * static_cast<std::size_t>(colCount));
    rows_ = rowCount;
    cols_ = colCount;
    elements_.swap(fresh);
  }

 private:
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

// Makes a new matrix of one implementation that presents the shape and values of values (read
// through its get). The object may own whatever it presents, such as the matrix a view views.
using Factory = std::unique_ptr<Matrix<int>> (*)(const Matrix<int>& values);

template <typename Implementation>
std::unique_ptr<Matrix<int>> makeAs(const Matrix<int>& values) {
  return std::make_unique<Implementation>(values);
}

struct Implementation {
  enum class Kind {
    Exact,      // Matrix<int> itself
    Twin,       // a derived class that acts as a Matrix in every operation, resize included
    FixedShape  // a derived class that refuses a new shape, as a view does
  };

  const char* name;  // part of the test names, so an identifier
  Factory make;
  Kind kind;
};

inline void PrintTo(const Implementation& implementation, std::ostream* os) {
  *os << implementation.name;
}

// Views that own the matrix they view; defined with the views' own tests, in views_test.cpp.
std::unique_ptr<Matrix<int>> makeTransposedView(const Matrix<int>& values);
std::unique_ptr<Matrix<int>> makeBlockView(const Matrix<int>& values);
std::unique_ptr<Matrix<int>> makeViewOfView(const Matrix<int>& values);

// Every implementation, Matrix<int> first. Append new ones here; a table that changes shapes
// runs on those that take them (reshapable()), all other tables on all.
inline const std::vector<Implementation>& implementations() {
  using Kind = Implementation::Kind;
  static const std::vector<Implementation> all = {
      {"Exact", &makeAs<Matrix<int>>, Kind::Exact},
      {"Forwarding", &makeAs<ForwardingMatrix<int>>, Kind::Twin},
      {"StoredElsewhere", &makeAs<StoredElsewhereMatrix<int>>, Kind::Twin},
      {"TransposedView", &makeTransposedView, Kind::FixedShape},
      {"BlockView", &makeBlockView, Kind::FixedShape},
      {"ViewOfView", &makeViewOfView, Kind::FixedShape},
  };
  return all;
}

inline std::vector<Implementation> implementationsOf(
    std::initializer_list<Implementation::Kind> kinds) {
  std::vector<Implementation> chosen;
  for (const Implementation& implementation : implementations()) {
    for (const Implementation::Kind kind : kinds) {
      if (implementation.kind == kind) chosen.push_back(implementation);
    }
  }
  return chosen;
}

// Those that take any shape through resize, assignment and swap.
inline std::vector<Implementation> reshapable() {
  return implementationsOf({Implementation::Kind::Exact, Implementation::Kind::Twin});
}

// The derived classes that must act as a Matrix in every operation.
inline std::vector<Implementation> twins() {
  return implementationsOf({Implementation::Kind::Twin});
}

struct ImplementationName {
  std::string operator()(const testing::TestParamInfo<Implementation>& info) const {
    return info.param.name;
  }
};

// The fixture of a table that runs on every implementation: instantiate it with
//   INSTANTIATE_TEST_SUITE_P(Implementations, SomeTest,
//                            testing::ValuesIn(matrix_test::implementations()),
//                            matrix_test::ImplementationName());
class ImplementationTest : public testing::TestWithParam<Implementation> {
 protected:
  // A matrix of the implementation under test with the shape and values of values.
  static std::unique_ptr<Matrix<int>> make(const Matrix<int>& values) {
    return GetParam().make(values);
  }

  // Calls body(left, right) with both operands of the implementation under test, then with
  // each side alone of it and an exact Matrix on the other, so that mixed operations are tried
  // too. For Matrix itself the three are one.
  template <typename Body>
  static void forEachPairing(const Matrix<int>& left, const Matrix<int>& right, Body body) {
    const Factory exact = &makeAs<Matrix<int>>;
    struct Pairing {
      const char* name;
      Factory left;
      Factory right;
    };
    const Pairing pairings[] = {{"both operands", GetParam().make, GetParam().make},
                                {"left operand only", GetParam().make, exact},
                                {"right operand only", exact, GetParam().make}};
    for (const Pairing& pairing : pairings) {
      SCOPED_TRACE(pairing.name);
      const std::unique_ptr<Matrix<int>> l = pairing.left(left);
      const std::unique_ptr<Matrix<int>> r = pairing.right(right);
      body(*l, *r);
      if (GetParam().kind == Implementation::Kind::Exact) break;
    }
  }
};

}  // namespace matrix_test
