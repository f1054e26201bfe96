/// @file
/// How an operation of the matrix library reaches the matrices it works on. Do not include this
/// file directly: include <matrix/Matrix.h>.
// IWYU pragma: private, include <matrix/Matrix.h>
#pragma once

#include <memory>
#include <typeinfo>
#include <utility>

#include "config.h"
#include "errors.h"
#include "loops.h"
#include "storage.h"

template <typename T>
class Matrix;

namespace matrix_detail {

// Every algorithm is written once over an access policy, which hands out one handle per matrix.
// A handle answers rows() and cols(), gives the loop bounds rowBound() and colBound(), and
// reads and writes elements with get and set.

// Asks the matrix itself, through the vtable, so that overrides decide: each loop bound is a
// callable that asks again at every test.
template <typename T, typename M>
class Calls {
 public:
  explicit Calls(M& m) : matrix(&m) {}
  int rows() const { return matrix->getRows(); }
  int cols() const { return matrix->getCols(); }
  auto rowBound() const {
    return [m = matrix] { return m->getRows(); };
  }
  auto colBound() const {
    return [m = matrix] { return m->getCols(); };
  }
  T get(int row, int col) const { return matrix->get(row, col); }
  void set(int row, int col, T value) const { matrix->set(row, col, value); }

 private:
  M* matrix;
};

// What Matrix's own functions would read of an exact Matrix: its counts and its array, read
// once. Nothing but the operation itself can change them, so every later fetch would return
// the same; swap takes a new handle after each resize. No checks: every operation loops over
// the counts of the matrices it reaches, after its own shape checks, so on this path the checks
// of get and set would all pass.
template <typename T, typename Element>
struct Stored {
  int rows() const { return rowCount; }
  int cols() const { return colCount; }
  int rowBound() const { return rowCount; }
  int colBound() const { return colCount; }
  T get(int row, int col) const { return data[entryIndex(row, col, colCount)]; }
  void set(int row, int col, T value) const { data[entryIndex(row, col, colCount)] = value; }

  int rowCount;
  int colCount;
  Element* data;
};

// A result under construction whose loop bounds come from overrides, which may run past its
// shape: set makes the checks of Matrix's own set.
template <typename T>
struct Checked : Stored<T, T> {
  void set(int row, int col, T value) const {
    requirePosition(row, col, this->rowCount, this->colCount, setTexts);
    Stored<T, T>::set(row, col, value);
  }
};

// A matrix's new shape, with the handle through which its new elements are written.
template <typename Values, typename Array>
struct Reshaped {
  Values values;
  Array array;
};
struct NoArray {};

template <typename T>
struct VirtualAccess {
  static Calls<T, const Matrix<T>> read(const Matrix<T>& m) { return Calls<T, const Matrix<T>>(m); }
  static Calls<T, Matrix<T>> write(Matrix<T>& m) { return Calls<T, Matrix<T>>(m); }
  // The matrix's own resize, at once; an override decides whether the new elements are zeroed.
  static Reshaped<Calls<T, Matrix<T>>, NoArray> reshape(Matrix<T>& m, int rowCount, int colCount,
                                                        Fill /*fill*/) {
    m.resize(rowCount, colCount);
    return {Calls<T, Matrix<T>>(m), {}};
  }
  static void install(Matrix<T>& /*m*/, Reshaped<Calls<T, Matrix<T>>, NoArray>& /*next*/) {}

  // Once armed and until dismissed, gives m back its saved shape and values through its own
  // resize and set when it goes out of scope, which happens then only when an exception leaves
  // the swap; that exception goes on, also when the restoring fails too.
  class Restorer {
   public:
    Restorer(Matrix<T>& m, const Stored<T, T>& saved) : matrix(&m), values(saved) {}
    Restorer(const Restorer&) = delete;
    Restorer& operator=(const Restorer&) = delete;
    ~Restorer() {
      if (!armed) return;
      try {
        matrix->resize(values.rowCount, values.colCount);
        eachPosition(values.rowCount, values.colCount,
                     [&](int i, int j) { matrix->set(i, j, values.get(i, j)); });
      } catch (...) {  // NOLINT(bugprone-empty-catch): the exception in flight is the one to report
      }
    }
    void arm() { armed = true; }
    void dismiss() { armed = false; }

   private:
    Matrix<T>* matrix;
    Stored<T, T> values;
    bool armed = false;
  };
  static Restorer restorer(Matrix<T>& m, const Stored<T, T>& saved) { return Restorer(m, saved); }

  static Checked<T> result(Matrix<T>& m) { return {{m.rows, m.cols, m.elements.get()}}; }
};

template <typename T>
struct DirectAccess {
  static Stored<T, const T> read(const Matrix<T>& m) { return {m.rows, m.cols, m.elements.get()}; }
  static Stored<T, T> write(Matrix<T>& m) { return {m.rows, m.cols, m.elements.get()}; }
  // A new array, installed only by install, so that nothing changes until every array is
  // allocated and filled.
  static Reshaped<Stored<T, T>, std::unique_ptr<T[]>> reshape(Matrix<T>& /*m*/, int rowCount,
                                                              int colCount, Fill fill) {
    auto array = allocateElements<T>(rowCount, colCount, fill);
    T* const data = array.get();
    return {{rowCount, colCount, data}, std::move(array)};
  }
  static void install(Matrix<T>& m, Reshaped<Stored<T, T>, std::unique_ptr<T[]>>& next) noexcept {
    m.rows = next.values.rowCount;
    m.cols = next.values.colCount;
    m.elements = std::move(next.array);
  }

  // Nothing to restore: until install, neither matrix has changed.
  struct Restorer {
    void arm() {}
    void dismiss() {}
  };
  static Restorer restorer(Matrix<T>& /*m*/, const Stored<T, T>& /*saved*/) { return {}; }

  static Stored<T, T> result(Matrix<T>& m) { return write(m); }
};

// True when m is exactly a Matrix<T>, not a derived class.
template <typename T>
bool isExact(const Matrix<T>& m) noexcept {
#if MATRIX_HAS_RTTI
  return typeid(m) == typeid(Matrix<T>);
#else
  static_cast<void>(m);
  return false;
#endif
}

// Decides once, before anything else, how an operation reaches the given matrices: when all
// are exactly a Matrix<T>, no override can observe the difference, and it reads and writes
// their arrays directly.
template <typename T, typename Operation, typename... Matrices>
decltype(auto) dispatch(Operation&& operation, const Matrices&... matrices) {
  if ((isExact<T>(matrices) && ...)) return operation(DirectAccess<T>{});
  return operation(VirtualAccess<T>{});
}

}  // namespace matrix_detail
