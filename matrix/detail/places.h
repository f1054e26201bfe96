/// @file
/// Where the views of the matrix library find their elements: each view's geometry, both as the
/// calls reach the viewed matrix and as the strided path narrows its array. Do not include this
/// file directly: include <matrix/Views.h>.
// IWYU pragma: private, include <matrix/Views.h>
#pragma once

#include "config.h"
#include "errors.h"
#include "strided.h"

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

  // The strided form: the viewed matrix's strided array transposed, counts and steps exchanged.
  template <typename T>
  bool narrow(StridedHandle<T, T>& s) const {
    s = {{s.colCount, s.rowCount}, s.origin, s.colStep, s.rowStep};
    return true;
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

  // The strided form: the viewed matrix's strided array narrowed to the block, or false when the
  // block lies outside it: the viewed matrix may have shrunk since the view was made, and then
  // the calls decide.
  template <typename T>
  bool narrow(StridedHandle<T, T>& s) const {
    // In long long, so that no sum can overflow.
    if (rowOffset + static_cast<long long>(blockRows) > s.rowCount ||
        colOffset + static_cast<long long>(blockCols) > s.colCount) {
      return false;
    }
    // An empty block may start past the last row or column, where no element is to be addressed.
    if (blockRows != 0 && blockCols != 0) s.origin += s.offset(rowOffset + 1, colOffset + 1);
    s.rowCount = blockRows;
    s.colCount = blockCols;
    return true;
  }

 private:
  M* viewedMatrix;
  int rowOffset;
  int colOffset;
  int blockRows;
  int blockCols;
};

}  // namespace matrix::detail
