/// @file
/// The library's views: matrices that own no elements and read and write another matrix instead.
/// Do not include this file directly: <matrix/Matrix.h> gives them in namespace matrix, and
/// <matrix/Views.h> also at global scope.
// IWYU pragma: private, include <matrix/Matrix.h>
#pragma once

#include "../Matrix.h"
#include "config.h"
#include "errors.h"
#include "frames.h"
#include "places.h"

/// The views, also named in namespace matrix (matrix::TransposedView). A namespace of their own,
/// which holds no functions: argument-dependent lookup on a view then searches only here and at
/// global scope, where Matrix is, so that a program's own sum or transform called on a view is
/// never ambiguous with the library's.
namespace matrix::views {

/// The common frame of the views: a Matrix that holds no elements of its own and reaches those
/// of another matrix, the viewed one, through that matrix's virtual get and set.
///
/// Every operation of Matrix works on a view unchanged, because each reaches shape and elements
/// only through getRows, getCols, get and set: arithmetic, row operations, predicates and
/// rendering read and write the viewed matrix, and a view can be passed wherever a Matrix<T>&
/// is expected. What changes is what shape and storage mean for something that owns neither:
///
/// - The base part is a 0 x 0 Matrix that never allocates, also in a copy: copying a view makes
///   a second view of the same matrix, as copying a reference would.
/// - resize always throws "resize: a view cannot be resized" and changes nothing.
/// - Assignment from a matrix of the same shape copies its values through set, so the viewed
///   matrix changes; the source is read whole into a temporary first, so a source that shares
///   elements with the view (another view of the same matrix) gives the result of copying from
///   a snapshot of it. Another shape throws "operator=: incompatible matrices" and changes
///   nothing.
/// - swap with a matrix of the same shape exchanges the values through set; another shape
///   throws "swap: incompatible matrices", a read-only side "swap: read-only view", and either
///   changes nothing. The other side's own swap is Matrix::swap for a plain matrix:
///   `m.swap(view)` resizes the view and so throws the resize text, with nothing changed.
///
/// A view holds a reference: the viewed matrix must outlive it.
///
/// To make a view of your own, derive from MatrixView and override get, set, getRows and
/// getCols, and say `using MatrixView<T>::operator=;`. Leave the copy constructor to the compiler
/// (or give it a non-const source), so that std::swap stays refused for your view too.
template <typename T>
class MatrixView : public Matrix<T> {
 public:
  /// Copies the values of source, which must have this view's shape, through set, from a
  /// snapshot of source. Throws "operator=: incompatible matrices" for another shape, before
  /// anything is read or written; a failed allocation changes nothing.
  MatrixView& operator=(const Matrix<T>& source) override {
    assign(source);
    return *this;
  }

  /// The same as assignment from a Matrix: the values are copied, the view is not rebound.
  MatrixView& operator=(const MatrixView& source) {
    assign(source);
    return *this;
  }

  /// The same for a temporary view, as in `BlockView<int>(m, 1, 1, 2, 2) = BlockView<int>(m, 3,
  /// 3, 2, 2);`: its values are copied.
  // It copies values, which may throw.
  // NOLINTNEXTLINE(performance-noexcept-move-constructor,bugprone-exception-escape)
  MatrixView& operator=(MatrixView&& source) {
    assign(source);
    return *this;
  }

  /// Exchanges values with other, which must have this view's shape: both are read whole into
  /// temporaries, then this view is written, then other, so other ends with this view's former
  /// values where the two share elements. Throws "swap: incompatible matrices" for another shape,
  /// then "swap: read-only view" if either side is a read-only view of the library's or one of
  /// its writable views over one, before any element is read or written. A set that refuses later
  /// (a user's class, or any class without RTTI) has the sides written so far written back from
  /// the temporaries, other first, before its exception goes on; a failed allocation changes
  /// nothing.
  void swap(Matrix<T>& other) override {  // NOLINT(bugprone-exception-escape)
    const int rowCount = this->getRows();
    const int colCount = this->getCols();
    requireShape(other, rowCount, colCount, "swap: incompatible matrices");
    using Strided = detail::StridedAccess<T>;
    if (Strided::writesReadOnlyView(*this) || Strided::writesReadOnlyView(other)) {
      detail::fail("swap: read-only view");
    }
    const Matrix<T> mine(*this);
    const Matrix<T> theirs(other);
    bool writingOther = false;
    try {
      copyInto(*this, theirs, rowCount, colCount);
      writingOther = true;
      copyInto(other, mine, rowCount, colCount);
    } catch (...) {
      if (writingOther) writeBack(other, theirs, rowCount, colCount);
      writeBack(*this, mine, rowCount, colCount);
      throw;
    }
  }

  /// The element at (row, col) of the view. Throws "get: OOB row" or "get: OOB column" for a
  /// position outside the view.
  T get(int row, int col) const override = 0;
  /// Stores value at (row, col) of the view. Throws "set: OOB row" or "set: OOB column" for a
  /// position outside the view, changing nothing.
  void set(int row, int col, T value) override = 0;
  /// The number of rows of the view.
  int getRows() const override = 0;
  /// The number of columns of the view.
  int getCols() const override = 0;

  /// Always throws "resize: a view cannot be resized"; nothing changes.
  void resize(int /*rowCount*/, int /*colCount*/) override {
    detail::fail("resize: a view cannot be resized");
  }

 protected:
  /// A base part of 0 x 0, which allocates nothing.
  MatrixView() : Matrix<T>(0, 0) {}
  /// Not Matrix's copy constructor, which would take the source's shape and copy its elements.
  ///
  /// The source is not const, so no view, a subclass's included, can be made from a temporary
  /// or a moved view. std::swap needs that: it would make a second view of one side's matrix,
  /// assign the other side to the first and the second view to the other, so both would end
  /// with one side's values. It does not compile for views, and `using std::swap; swap(a, b)`
  /// takes the member swap, which exchanges the values.
  MatrixView(MatrixView& /*source*/) : Matrix<T>(0, 0) {}

 private:
  void assign(const Matrix<T>& source) {
    const int rowCount = this->getRows();
    const int colCount = this->getCols();
    requireShape(source, rowCount, colCount, "operator=: incompatible matrices");
    // A copy, since source may share elements with this view.
    const Matrix<T> snapshot(source);  // NOLINT(performance-unnecessary-copy-initialization)
    copyInto(*this, snapshot, rowCount, colCount);
  }

  static void requireShape(const Matrix<T>& other, int rowCount, int colCount, const char* text) {
    const int otherRows = other.getRows();
    if (otherRows != rowCount) detail::fail(text);
    const int otherCols = other.getCols();
    if (otherCols != colCount) detail::fail(text);
  }

  // copyInto after a failed swap, from the first position on: a failure there ends it, since the
  // exception in flight is the one to report.
  static void writeBack(Matrix<T>& target, const Matrix<T>& values, int rowCount,
                        int colCount) noexcept {
    try {
      copyInto(target, values, rowCount, colCount);
      // NOLINTNEXTLINE(bugprone-empty-catch): the exception in flight is the one to report
    } catch (...) {
    }
  }

  // Writes values, of target's shape, into target through its set, row by row.
  static void copyInto(Matrix<T>& target, const Matrix<T>& values, int rowCount, int colCount) {
    detail::dispatchWriting<T>(
        [&](auto access) {
          const auto to = access.write(target);
          const auto from = access.read(values);
          detail::contiguous<detail::Step::col, detail::Step::col>(
              [&]() MATRIX_INLINE_LAMBDA {
                detail::eachPosition(rowCount, colCount, [&](int i, int j) MATRIX_INLINE_LAMBDA {
                  to.set(i, j, from.get(i, j));
                });
              },
              to, from);
        },
        target, values);
  }
};

/// The transpose of another matrix, without a copy: (i, j) of the view is (j, i) of the viewed
/// matrix, its rows are the viewed matrix's columns and its columns the viewed rows, and set
/// writes through. The shape follows the viewed matrix when that is resized.
///
/// Column operations come free: `TransposedView(a).rowSwap(1, 2)` swaps columns 1 and 2 of a.
/// Shape, storage, assignment and swap are those of every MatrixView.
///
/// The viewed matrix may be any Matrix<T>, a view included. Copying a TransposedView makes a
/// second view of the same matrix, so to transpose a view back pass it as a Matrix<T>&:
/// `TransposedView<int> back(static_cast<Matrix<int>&>(view));`.
template <typename T>
class TransposedView : public MatrixView<T> {
 public:
  /// A view of viewed transposed; viewed must outlive the view.
  explicit TransposedView(Matrix<T>& viewed) : place(viewed) {}

  /// A second view of the same matrix; nothing is allocated or copied. Not from a const view, for
  /// the reason MatrixView gives.
  TransposedView(TransposedView& source) = default;

  using MatrixView<T>::operator=;
  /// Copies the values of source, as assignment from any Matrix does.
  TransposedView& operator=(const TransposedView& source) {
    MatrixView<T>::operator=(source);
    return *this;
  }
  /// The same for a temporary view.
  // It copies values, which may throw.
  // NOLINTNEXTLINE(performance-noexcept-move-constructor,bugprone-exception-escape)
  TransposedView& operator=(TransposedView&& source) {
    MatrixView<T>::operator=(source);
    return *this;
  }

  /// (col, row) of the viewed matrix. Throws "get: OOB row" unless 1 <= row <= getRows(), then
  /// "get: OOB column" unless 1 <= col <= getCols(), before the element is read.
  T get(int row, int col) const override { return place.get(row, col); }

  /// Stores value at (col, row) of the viewed matrix. Throws as get does, with "set: OOB row"
  /// and "set: OOB column", changing nothing.
  void set(int row, int col, T value) override { place.set(row, col, value); }

  /// The viewed matrix's column count.
  int getRows() const override { return place.rows(); }
  /// The viewed matrix's row count.
  int getCols() const override { return place.cols(); }

 private:
  friend struct detail::StridedAccess<T>;
  detail::TransposedPlace<Matrix<T>> place;
};

/// A rectangular block of another matrix, without a copy: (i, j) of the view is
/// (firstRow + i - 1, firstCol + j - 1) of the viewed matrix, and set writes through.
///
/// The block's place and shape are fixed when the view is made, and the block must then lie
/// inside the viewed matrix. If the viewed matrix later shrinks, positions that fall outside it
/// are refused by its own get and set. Shape, storage, assignment and swap are those of every
/// MatrixView.
///
/// The viewed matrix may be any Matrix<T>, a view included.
template <typename T>
class BlockView : public MatrixView<T> {
 public:
  /// The rowCount x colCount block of viewed whose top left element is (firstRow, firstCol);
  /// viewed must outlive the view. Throws "BlockView: block outside the matrix" unless
  /// firstRow, firstCol >= 1, rowCount, colCount >= 0, firstRow + rowCount - 1 <=
  /// viewed.getRows() and firstCol + colCount - 1 <= viewed.getCols(). An empty block may start
  /// just past the last row or column.
  BlockView(Matrix<T>& viewed, int firstRow, int firstCol, int rowCount, int colCount)
      : place(viewed, firstRow, firstCol, rowCount, colCount,
              "BlockView: block outside the matrix") {}

  /// A second view of the same block; nothing is allocated or copied. Not from a const view, for
  /// the reason MatrixView gives.
  BlockView(BlockView& source) = default;

  using MatrixView<T>::operator=;
  /// Copies the values of source, as assignment from any Matrix does.
  BlockView& operator=(const BlockView& source) {
    MatrixView<T>::operator=(source);
    return *this;
  }
  /// The same for a temporary view.
  // It copies values, which may throw.
  // NOLINTNEXTLINE(performance-noexcept-move-constructor,bugprone-exception-escape)
  BlockView& operator=(BlockView&& source) {
    MatrixView<T>::operator=(source);
    return *this;
  }

  /// The element at (row, col) of the block. Throws "get: OOB row" unless 1 <= row <= getRows(),
  /// then "get: OOB column" unless 1 <= col <= getCols(), before the viewed matrix is touched.
  T get(int row, int col) const override { return place.get(row, col); }

  /// Stores value at (row, col) of the block. Throws as get does, with "set: OOB row" and
  /// "set: OOB column", before the viewed matrix is touched.
  void set(int row, int col, T value) override { place.set(row, col, value); }

  /// The block's row count, as given when the view was made.
  int getRows() const override { return place.rows(); }
  /// The block's column count, as given when the view was made.
  int getCols() const override { return place.cols(); }

 private:
  friend struct detail::StridedAccess<T>;
  detail::BlockPlace<Matrix<T>> place;
};

/// The common frame of the read-only views: a Matrix that holds no elements of its own and
/// reads those of a const Matrix<T>, the viewed one, through its virtual get. It can be passed
/// wherever a const Matrix<T>& is expected, and every operation that only reads works on it
/// unchanged.
///
/// Every operation that would write is refused up front with a MatrixException naming it,
/// "set: read-only view", "resize: read-only view", "operator=: read-only view",
/// "swap: read-only view", "rowSwap: read-only view", "rowMultiply: read-only view" and
/// "rowAdd: read-only view", before any argument is checked or any element is read or written,
/// so nothing changes. The base part is 0 x 0 and never allocates; copying a read-only view
/// makes a second view of the same matrix. A view holds a reference: the viewed matrix must
/// outlive it.
///
/// To make a read-only view of your own, derive from ReadOnlyView and override get, getRows
/// and getCols.
template <typename T>
class ReadOnlyView : public Matrix<T> {
 public:
  /// Always throws "operator=: read-only view"; nothing changes.
  ReadOnlyView& operator=(const Matrix<T>& /*source*/) override {
    detail::fail("operator=: read-only view");
  }
  /// Always throws "operator=: read-only view"; nothing changes.
  ReadOnlyView& operator=(const ReadOnlyView& /*source*/) {
    detail::fail("operator=: read-only view");
  }
  /// Deleted, as for MatrixView, so that std::swap does not compile for read-only views and
  /// `using std::swap; swap(a, b)` takes the member swap, which refuses.
  ReadOnlyView& operator=(ReadOnlyView&& source) = delete;

  /// Always throws "swap: read-only view"; neither side changes.
  void swap(Matrix<T>& /*other*/) override {  // NOLINT(bugprone-exception-escape)
    detail::fail("swap: read-only view");
  }

  /// The element at (row, col) of the view. Throws "get: OOB row" or "get: OOB column" for a
  /// position outside the view.
  T get(int row, int col) const override = 0;
  /// Always throws "set: read-only view"; nothing changes.
  void set(int /*row*/, int /*col*/, T /*value*/) override { detail::fail("set: read-only view"); }
  /// The number of rows of the view.
  int getRows() const override = 0;
  /// The number of columns of the view.
  int getCols() const override = 0;

  /// Always throws "rowSwap: read-only view"; nothing changes.
  void rowSwap(int /*row1*/, int /*row2*/) override { detail::fail("rowSwap: read-only view"); }
  /// Always throws "rowMultiply: read-only view"; nothing changes.
  void rowMultiply(int /*row*/, T /*factor*/) override {
    detail::fail("rowMultiply: read-only view");
  }
  /// Always throws "rowAdd: read-only view"; nothing changes.
  void rowAdd(int /*target*/, int /*source*/, T /*factor*/) override {
    detail::fail("rowAdd: read-only view");
  }

  /// Always throws "resize: read-only view"; nothing changes.
  void resize(int /*rowCount*/, int /*colCount*/) override {
    detail::fail("resize: read-only view");
  }

 protected:
  /// A base part of 0 x 0, which allocates nothing.
  ReadOnlyView() : Matrix<T>(0, 0) {}
  /// Not Matrix's copy constructor, which would take the source's shape and copy its elements.
  ReadOnlyView(const ReadOnlyView& /*source*/) : Matrix<T>(0, 0) {}
};

/// The transpose of a const matrix, without a copy and without write access: (i, j) of the
/// view is (j, i) of the viewed matrix, whose shape it follows. What it refuses is listed at
/// ReadOnlyView.
template <typename T>
class ReadOnlyTransposedView : public ReadOnlyView<T> {
 public:
  /// A read-only view of viewed transposed; viewed must outlive the view.
  explicit ReadOnlyTransposedView(const Matrix<T>& viewed) : place(viewed) {}
  /// Refused at compile time: the temporary would be gone before the view is used.
  explicit ReadOnlyTransposedView(const Matrix<T>&& viewed) = delete;

  /// A second view of the same matrix; nothing is allocated or copied.
  ReadOnlyTransposedView(const ReadOnlyTransposedView& source) = default;

  using ReadOnlyView<T>::operator=;
  /// Always throws "operator=: read-only view"; nothing changes.
  ReadOnlyTransposedView& operator=(const ReadOnlyTransposedView& source) {
    ReadOnlyView<T>::operator=(source);
    return *this;
  }
  /// Deleted, so that std::swap does not compile for read-only views.
  ReadOnlyTransposedView& operator=(ReadOnlyTransposedView&& source) = delete;

  /// (col, row) of the viewed matrix. Throws "get: OOB row" unless 1 <= row <= getRows(), then
  /// "get: OOB column" unless 1 <= col <= getCols(), before the element is read.
  T get(int row, int col) const override { return place.get(row, col); }

  /// The viewed matrix's column count.
  int getRows() const override { return place.rows(); }
  /// The viewed matrix's row count.
  int getCols() const override { return place.cols(); }

 private:
  friend struct detail::StridedAccess<T>;
  detail::TransposedPlace<const Matrix<T>> place;
};

/// A rectangular block of a const matrix, without a copy and without write access: (i, j) of
/// the view is (firstRow + i - 1, firstCol + j - 1) of the viewed matrix. Place and shape are
/// fixed when the view is made, as for BlockView. What it refuses is listed at ReadOnlyView.
template <typename T>
class ReadOnlyBlockView : public ReadOnlyView<T> {
 public:
  /// The rowCount x colCount block of viewed whose top left element is (firstRow, firstCol);
  /// viewed must outlive the view. Throws "ReadOnlyBlockView: block outside the matrix" unless
  /// the block lies inside viewed, as BlockView requires.
  ReadOnlyBlockView(const Matrix<T>& viewed, int firstRow, int firstCol, int rowCount, int colCount)
      : place(viewed, firstRow, firstCol, rowCount, colCount,
              "ReadOnlyBlockView: block outside the matrix") {}
  /// Refused at compile time: the temporary would be gone before the view is used.
  ReadOnlyBlockView(const Matrix<T>&& viewed, int firstRow, int firstCol, int rowCount,
                    int colCount) = delete;

  /// A second view of the same block; nothing is allocated or copied.
  ReadOnlyBlockView(const ReadOnlyBlockView& source) = default;

  using ReadOnlyView<T>::operator=;
  /// Always throws "operator=: read-only view"; nothing changes.
  ReadOnlyBlockView& operator=(const ReadOnlyBlockView& source) {
    ReadOnlyView<T>::operator=(source);
    return *this;
  }
  /// Deleted, so that std::swap does not compile for read-only views.
  ReadOnlyBlockView& operator=(ReadOnlyBlockView&& source) = delete;

  /// The element at (row, col) of the block. Throws "get: OOB row" unless 1 <= row <= getRows(),
  /// then "get: OOB column" unless 1 <= col <= getCols(), before the viewed matrix is touched.
  T get(int row, int col) const override { return place.get(row, col); }

  /// The block's row count, as given when the view was made.
  int getRows() const override { return place.rows(); }
  /// The block's column count, as given when the view was made.
  int getCols() const override { return place.cols(); }

 private:
  friend struct detail::StridedAccess<T>;
  detail::BlockPlace<const Matrix<T>> place;
};

}  // namespace matrix::views

namespace matrix {
using views::BlockView;
using views::MatrixView;
using views::ReadOnlyBlockView;
using views::ReadOnlyTransposedView;
using views::ReadOnlyView;
using views::TransposedView;
}  // namespace matrix

// With MATRIX_EXTERN_TEMPLATES (detail/config.h), the views of the common element types are
// compiled once, in src/instantiations.cpp, instead of here.
#if MATRIX_EXTERN_TEMPLATES
#include "instances.h"
MATRIX_DETAIL_VIEW_INSTANCES(extern template)
#endif
