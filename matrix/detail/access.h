/// @file
/// How an operation of the matrix library reaches the matrices it works on: the handles and
/// the access policies that hand them out. Do not include this file directly: include
/// <matrix/Matrix.h>.
// IWYU pragma: private, include <matrix/Matrix.h>
#pragma once

#include <cstddef>

#include "config.h"
#include "errors.h"
#include "storage.h"

template <typename T>
class Matrix;

namespace matrix::detail {

// Every algorithm is written once over an access policy.
//
// A handle stands for one matrix during one operation, and answers:
//   rows(), cols()          the counts, asked once where the operation asks them;
//   rowBound(), colBound()  the loop bounds: an int when nothing can change the counts during
//                           the loop, or a callable asked anew at every loop test when
//                           something can (an override, or the user's code);
//   get(row, col)           the element, 1-based;
//   set(row, col, value)    on a handle for writing.
//
// A policy hands out:
//   read(m), write(m)       a handle for reading m, and one for writing it;
//   Builder<R>              the policy that makes a result of element type R:
//                           makeResult(rows, cols) gives the new Matrix<R>, resultHandle(result)
//                           the handle through which the operation writes it. Matrix's private
//                           constructor lets a result skip the zeroing where every element is
//                           written before anyone can read it.
//
// The policies are VirtualAccess (through the vtable), DirectAccess (the arrays of exact
// matrices), StridedAccess (the library's views of exact matrices, strided.h) and GuardedAccess
// (exact matrices around the user's code). dispatch.h picks one per operation.

// Asks the matrix itself, through the vtable, so that overrides decide: each loop bound is a
// callable that asks again at every test.
template <typename T, typename M>
class VirtualHandle {
 public:
  explicit VirtualHandle(M& m) : matrix(&m) {}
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

// The counts of a handle that reads them once: its loop bounds are those counts.
struct CountsReadOnce {
  int rows() const { return rowCount; }
  int cols() const { return colCount; }
  int rowBound() const { return rowCount; }
  int colBound() const { return colCount; }

  int rowCount;
  int colCount;
};

// What Matrix's own functions would read of an exact Matrix: its counts and its array, read
// once. Nothing but the operation itself can change them, so every later fetch would return
// the same. No checks: every operation loops over the counts of the matrices it reaches, after
// its own shape checks, so on this path the checks of get and set would all pass.
template <typename T, typename Element>
struct ArrayHandle : CountsReadOnce {
  MATRIX_ALWAYS_INLINE T get(int row, int col) const {
    return data[MATRIX_DETAIL_ENTRY_INDEX(row, col, colCount, 1)];
  }
  MATRIX_ALWAYS_INLINE void set(int row, int col, T value) const {
    data[MATRIX_DETAIL_ENTRY_INDEX(row, col, colCount, 1)] = value;
  }

  Element* data;
};

// A result under construction whose loop bounds come from overrides, which may run past its
// shape: set makes the checks of Matrix's own set.
template <typename T>
struct CheckedResultHandle : ArrayHandle<T, T> {
  void set(int row, int col, T value) const {
    detail::requireStoredPosition(row, col, this->rowCount, this->colCount, setTexts);
    ArrayHandle<T, T>::set(row, col, value);
  }
};

// An exact Matrix around the user's code (a function given to transform or forEach), which may
// resize it, reassign it or write it: the walk reads its counts and array once at the start, and
// after each call of that code compares the stored counts with them and reads the array anew. A
// loop whose code touches nothing that may alias the matrix then keeps all three out of the loop.
template <typename T>
class GuardedHandle {
 public:
  explicit GuardedHandle(const Matrix<T>& m) : matrix(&m) {}
  int rows() const { return matrix->rows; }
  int cols() const { return matrix->cols; }
  const T* entries() const { return matrix->elements.get(); }

 private:
  const Matrix<T>* matrix;
};

template <typename T>
struct VirtualAccess {
  static VirtualHandle<T, const Matrix<T>> read(const Matrix<T>& m) {
    return VirtualHandle<T, const Matrix<T>>(m);
  }
  static VirtualHandle<T, Matrix<T>> write(Matrix<T>& m) { return VirtualHandle<T, Matrix<T>>(m); }
  // Overridden bounds may drop during the loop and leave positions unvisited, so a result
  // starts zeroed and never shows what its memory held before.
  static Matrix<T> makeResult(int rowCount, int colCount) {
    return Matrix<T>(Fill::zeroed, rowCount, colCount);
  }
  static CheckedResultHandle<T> resultHandle(Matrix<T>& m) {
    return {{{m.rows, m.cols}, m.elements.get()}};
  }
  template <typename R>
  using Builder = VirtualAccess<R>;
};

template <typename T>
struct DirectAccess {
  static ArrayHandle<T, const T> read(const Matrix<T>& m) {
    return {{m.rows, m.cols}, m.elements.get()};
  }
  static ArrayHandle<T, T> write(Matrix<T>& m) { return {{m.rows, m.cols}, m.elements.get()}; }
  // The loops run over the result's own counts, so every element is written.
  static Matrix<T> makeResult(int rowCount, int colCount) {
    return Matrix<T>(Fill::unset, rowCount, colCount);
  }
  static ArrayHandle<T, T> resultHandle(Matrix<T>& m) { return write(m); }
  template <typename R>
  using Builder = DirectAccess<R>;
};

// For operations that run user code inside their loops (a function given to transform or
// forEach): exact matrices read through GuardedHandle, by walks of their own (frames.h).
template <typename T>
struct GuardedAccess {
  static GuardedHandle<T> read(const Matrix<T>& m) { return GuardedHandle<T>(m); }
};

}  // namespace matrix::detail
