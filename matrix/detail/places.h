/// @file
/// Where the views of the matrix library find their elements. Do not include this file
/// directly: include <matrix/Views.h>.
// IWYU pragma: private, include <matrix/Views.h>
#pragma once

#include <optional>
#include <typeinfo>

#include "access.h"
#include "config.h"
#include "errors.h"

namespace matrix::detail {

// The geometry of a transposed view of a matrix M (a Matrix<T>, or a const one for a read-only
// view): its shape follows the viewed matrix, and (row, col) of the view is (col, row) there.
// Each access checks the position against the view's shape, asked of the viewed matrix anew.
template <typename M>
class TransposedPlace {
 public:
  explicit TransposedPlace(M& viewed) : viewedMatrix(&viewed) {}

  M& viewed() const { return *viewedMatrix; }

  int rows() const { return viewedMatrix->getCols(); }
  int cols() const { return viewedMatrix->getRows(); }

  auto get(int row, int col) const {
    require(row, col, getTexts);
    return viewedMatrix->get(col, row);
  }
  template <typename T>
  void set(int row, int col, T value) const {
    require(row, col, setTexts);
    viewedMatrix->set(col, row, value);
  }

 private:
  void require(int row, int col, const PositionTexts& texts) const {
    const int rowCount = rows();
    const int colCount = cols();
    detail::requirePosition(row, col, rowCount, colCount, texts);
  }

  M* viewedMatrix;
};

// Returns viewed once the rowCount x colCount block at (firstRow, firstCol) lies inside it,
// and throws text otherwise. A block runs it before any member is set, so that no offset is
// computed from a refused argument.
template <typename M>
M& requireBlockInside(M& viewed, int firstRow, int firstCol, int rowCount, int colCount,
                      const char* text) {
  // In long long, so that no sum of the arguments can overflow.
  const bool inside = firstRow >= 1 && firstCol >= 1 && rowCount >= 0 && colCount >= 0 &&
                      firstRow - 1LL + rowCount <= viewed.getRows() &&
                      firstCol - 1LL + colCount <= viewed.getCols();
  if (!inside) fail(text);
  return viewed;
}

// The geometry of a block view of a matrix M: a shape and a place fixed when the view is made,
// (row, col) of the view being (firstRow + row - 1, firstCol + col - 1) there. Each access
// checks the position against the block before the viewed matrix is touched.
template <typename M>
class BlockPlace {
 public:
  // Throws outsideText unless the block lies inside viewed.
  BlockPlace(M& viewed, int firstRow, int firstCol, int rowCount, int colCount,
             const char* outsideText)
      : viewedMatrix(&detail::requireBlockInside(viewed, firstRow, firstCol, rowCount, colCount,
                                                 outsideText)),
        rowOffset(firstRow - 1),
        colOffset(firstCol - 1),
        blockRows(rowCount),
        blockCols(colCount) {}

  M& viewed() const { return *viewedMatrix; }
  int rowsAbove() const { return rowOffset; }
  int colsBefore() const { return colOffset; }
  int rows() const { return blockRows; }
  int cols() const { return blockCols; }

  auto get(int row, int col) const {
    detail::requirePosition(row, col, blockRows, blockCols, getTexts);
    return viewedMatrix->get(rowOffset + row, colOffset + col);
  }
  template <typename T>
  void set(int row, int col, T value) const {
    detail::requirePosition(row, col, blockRows, blockCols, setTexts);
    viewedMatrix->set(rowOffset + row, colOffset + col, value);
  }

 private:
  M* viewedMatrix;
  int rowOffset;
  int colOffset;
  int blockRows;
  int blockCols;
};

// The transpose of a strided array: counts and steps exchanged.
template <typename T>
void transpose(Strided<T, T>& s) {
  s = {s.colCount, s.rowCount, s.origin, s.colStep, s.rowStep};
}

// Narrows a strided array to the block that place describes, or tells that the block lies
// outside it: the viewed matrix may have shrunk since the view was made, and then the calls
// decide.
template <typename T, typename M>
bool narrowToBlock(Strided<T, T>& s, const BlockPlace<M>& place) {
  // In long long, so that no sum can overflow.
  if (place.rowsAbove() + static_cast<long long>(place.rows()) > s.rowCount ||
      place.colsBefore() + static_cast<long long>(place.cols()) > s.colCount) {
    return false;
  }
  // An empty block may start past the last row or column, where no element is to be addressed.
  if (place.rows() != 0 && place.cols() != 0) {
    s.origin += s.offset(place.rowsAbove() + 1, place.colsBefore() + 1);
  }
  s.rowCount = place.rows();
  s.colCount = place.cols();
  return true;
}

template <typename T>
Kind kindOf(const Matrix<T>& m) noexcept {
#if MATRIX_HAS_RTTI
  const std::type_info& type = typeid(m);
  // One type has one type_info object, unless it came from a library loaded apart from the
  // program: comparing addresses first spares the comparison of names in nearly every call.
  static constexpr const std::type_info* known[] = {
      &typeid(Matrix<T>), &typeid(views::TransposedView<T>), &typeid(views::BlockView<T>),
      &typeid(views::ReadOnlyTransposedView<T>), &typeid(views::ReadOnlyBlockView<T>)};
  int kind = 0;
  for (const std::type_info* candidate : known) {
    if (&type == candidate) return static_cast<Kind>(kind);
    ++kind;
  }
  kind = 0;
  for (const std::type_info* candidate : known) {
    if (type == *candidate) return static_cast<Kind>(kind);
    ++kind;
  }
#else
  static_cast<void>(m);
#endif
  return Kind::other;
}

template <typename T>
std::optional<Strided<T, T>> StridedAccess<T>::resolve(const Matrix<T>& m) {
  Strided<T, T> found{};
  if (!resolve(m, detail::kindOf(m), false, found)) return std::nullopt;
  return found;
}

template <typename T>
bool StridedAccess<T>::writesReadOnlyView(const Matrix<T>& m) noexcept {
  switch (detail::kindOf(m)) {
    case Kind::transposedView:
      return writesReadOnlyView(static_cast<const views::TransposedView<T>&>(m).place.viewed());
    case Kind::blockView:
      return writesReadOnlyView(static_cast<const views::BlockView<T>&>(m).place.viewed());
    case Kind::readOnlyTransposedView:
    case Kind::readOnlyBlockView:
      return true;
    case Kind::matrix:
    case Kind::other:
      break;
  }
  return false;
}

template <typename T>
bool StridedAccess<T>::resolve(const Matrix<T>& m, Kind kind, bool underWritableView,
                               Strided<T, T>& found) {
  const auto inner = [&](const auto& place, bool writable) {
    // Writing through a read-only view must meet its refusal, which only the calls give.
    if (!writable && underWritableView) return false;
    const Matrix<T>& viewed = place.viewed();
    return resolve(viewed, detail::kindOf(viewed), underWritableView || writable, found);
  };
  switch (kind) {
    case Kind::matrix:
      found = {m.rows, m.cols, m.elements.get(), m.cols, 1};
      return true;
    case Kind::transposedView:
      if (!inner(static_cast<const views::TransposedView<T>&>(m).place, true)) return false;
      detail::transpose(found);
      return true;
    case Kind::blockView: {
      const auto& place = static_cast<const views::BlockView<T>&>(m).place;
      return inner(place, true) && detail::narrowToBlock(found, place);
    }
    case Kind::readOnlyTransposedView:
      if (!inner(static_cast<const views::ReadOnlyTransposedView<T>&>(m).place, false))
        return false;
      detail::transpose(found);
      return true;
    case Kind::readOnlyBlockView: {
      const auto& place = static_cast<const views::ReadOnlyBlockView<T>&>(m).place;
      return inner(place, false) && detail::narrowToBlock(found, place);
    }
    case Kind::other:
      break;
  }
  return false;
}

}  // namespace matrix::detail
