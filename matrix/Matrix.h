/// @file
/// Matrix: a dense, row-major matrix whose whole interface is virtual, addressed from 1.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iomanip>
#include <ios>
#include <locale>
#include <memory>
#include <new>
#include <ostream>
#include <sstream>
#include <string>
#include <type_traits>

#include "MatrixException.h"

namespace matrix_detail {

#if defined(__GNUC__) || defined(__clang__)
#define MATRIX_COLD_PATH __attribute__((cold, noinline))
#else
#define MATRIX_COLD_PATH
#endif

// Out of line and marked cold so that the checks in hot loops stay a compare and a branch.
[[noreturn]] MATRIX_COLD_PATH inline void fail(const char* text) { throw MatrixException(text); }

// The same for a shape that cannot be allocated, so that the constructors stay small enough to
// inline and the compiler sees that their arrays are fresh.
[[noreturn]] MATRIX_COLD_PATH inline void failAllocation() { throw std::bad_array_new_length(); }

#undef MATRIX_COLD_PATH

// Signed overflow is undefined, so integral elements are combined in the unsigned type of at
// least their width (never a type that promotes back to int) and converted back: they wrap
// modulo 2^N.
template <typename T>
using WrapType = std::common_type_t<std::make_unsigned_t<T>, unsigned>;

template <typename T>
T wrappingAdd(T a, T b) {
  if constexpr (std::is_integral_v<T>) {
    return static_cast<T>(static_cast<WrapType<T>>(a) + static_cast<WrapType<T>>(b));
  } else {
    return a + b;
  }
}

template <typename T>
T wrappingSubtract(T a, T b) {
  if constexpr (std::is_integral_v<T>) {
    return static_cast<T>(static_cast<WrapType<T>>(a) - static_cast<WrapType<T>>(b));
  } else {
    return a - b;
  }
}

template <typename T>
T wrappingMultiply(T a, T b) {
  if constexpr (std::is_integral_v<T>) {
    return static_cast<T>(static_cast<WrapType<T>>(a) * static_cast<WrapType<T>>(b));
  } else {
    return a * b;
  }
}

}  // namespace matrix_detail

/// A dense matrix of T, addressed from 1, whose every operation but the constructors is virtual.
///
/// Every operation reaches elements only through get/set and dimensions only through
/// getRows/getCols, asking for loop bounds again at every test. A derived class that overrides
/// element access therefore changes what every operation reads and writes; removing the cost of
/// that dispatch is the build's job, not the source's.
///
/// Rows run 1..getRows() and columns 1..getCols(). Errors are MatrixException with texts such as
/// "get: OOB row"; allocation failure is std::bad_alloc. Integral element arithmetic wraps.
/// Elements start at zero. Operations that return a matrix leave this matrix and their argument
/// unchanged.
template <typename T>
class Matrix {
 public:
  /// A 1 x 1 matrix holding 0.
  Matrix() : Matrix(1, 1) {}

  /// A rowCount x colCount matrix of zeros. Throws std::bad_array_new_length for a negative
  /// count or a count too large to address, std::bad_alloc when memory runs out.
  Matrix(int rowCount, int colCount)
      : rows(rowCount), cols(colCount), elements(allocate(rowCount, colCount)) {}

  /// An independent copy of source as it presents itself: asks for its rows, then its columns,
  /// then reads it row by row through get.
  Matrix(const Matrix& source)
      : rows(source.getRows()), cols(source.getCols()), elements(allocate(rows, cols)) {
    copyElements(source, elements.get());
  }

  /// Releases the elements.
  virtual ~Matrix() = default;

  /// Makes this matrix an independent copy of source and returns it. Copies the source, then
  /// swaps with the copy through the virtual swap, so self-assignment keeps shape and values and
  /// a failed allocation leaves this matrix as it was.
  virtual Matrix& operator=(const Matrix& source) {
    Matrix copy(source);
    swap(copy);
    return *this;
  }

  /// Exchanges shape and values with other by copying elements through get/set and resizing
  /// both sides; no array changes hands. Swapping with itself keeps shape and values. Unlike a
  /// usual swap it can throw: it allocates, and get/set may be overridden.
  virtual void swap(Matrix& other) {  // NOLINT(bugprone-exception-escape)
    const int otherRows = other.getRows();
    const int otherCols = other.getCols();
    const std::unique_ptr<T[]> saved = allocate(otherRows, otherCols);
    const auto savedCols = static_cast<std::size_t>(otherCols);
    for (int i = 1; i <= otherRows; ++i) {
      for (int j = 1; j <= otherCols; ++j) {
        saved[index(i, j, savedCols)] = other.get(i, j);
      }
    }
    // Arguments are evaluated in no fixed order; overrides see rows asked before columns.
    const int ownRows = getRows();
    const int ownCols = getCols();
    other.resize(ownRows, ownCols);
    for (int i = 1; i <= getRows(); ++i) {
      for (int j = 1; j <= getCols(); ++j) {
        other.set(i, j, get(i, j));
      }
    }
    resize(otherRows, otherCols);
    for (int i = 1; i <= otherRows; ++i) {
      for (int j = 1; j <= otherCols; ++j) {
        set(i, j, saved[index(i, j, savedCols)]);
      }
    }
  }

  /// The element at (row, col). Throws "get: OOB row" unless 1 <= row <= getRows(), then
  /// "get: OOB column" unless 1 <= col <= the column count.
  virtual T get(int row, int col) const {
    if (!hasRow(row)) matrix_detail::fail("get: OOB row");
    if (!hasCol(col)) matrix_detail::fail("get: OOB column");
    return elements[offset(row, col)];
  }

  /// Stores value at (row, col). Throws as get does, with "set: OOB row" and "set: OOB column";
  /// a failed call changes nothing.
  virtual void set(int row, int col, T value) {
    if (!hasRow(row)) matrix_detail::fail("set: OOB row");
    if (!hasCol(col)) matrix_detail::fail("set: OOB column");
    elements[offset(row, col)] = value;
  }

  /// The number of rows.
  virtual int getRows() const { return rows; }
  /// The number of columns.
  virtual int getCols() const { return cols; }

  /// A matrix of this shape with scalar added to every element. Throws no MatrixException.
  virtual Matrix add(int scalar) const {
    const int resultRows = getRows();
    const int resultCols = getCols();
    Matrix result(resultRows, resultCols);
    for (int i = 1; i <= getRows(); ++i) {
      for (int j = 1; j <= getCols(); ++j) {
        result.set(i, j, matrix_detail::wrappingAdd(get(i, j), static_cast<T>(scalar)));
      }
    }
    return result;
  }

  /// Exchanges rows row1 and row2. Throws "rowSwap: OOB row" for either row outside
  /// 1..getRows(), before anything is read or written.
  virtual void rowSwap(int row1, int row2) {
    if (!hasRow(row1) || !hasRow(row2)) matrix_detail::fail("rowSwap: OOB row");
    for (int j = 1; j <= getCols(); ++j) {
      const T first = get(row1, j);
      const T second = get(row2, j);
      set(row1, j, second);
      set(row2, j, first);
    }
  }

  /// Multiplies every element of row by factor. Throws "rowMultiply: OOB row" unless
  /// 1 <= row <= getRows(), changing nothing.
  virtual void rowMultiply(int row, int factor) {
    if (!hasRow(row)) matrix_detail::fail("rowMultiply: OOB row");
    for (int j = 1; j <= getCols(); ++j) {
      const T value = get(row, j);
      set(row, j, matrix_detail::wrappingMultiply(value, static_cast<T>(factor)));
    }
  }

  /// Adds factor times row source to row target; both are read before the write, so
  /// rowAdd(r, r, f) scales row r by 1 + f. Throws "rowAdd: OOB row" for either row outside
  /// 1..getRows(), changing nothing.
  virtual void rowAdd(int target, int source, int factor) {
    if (!hasRow(target) || !hasRow(source)) matrix_detail::fail("rowAdd: OOB row");
    for (int j = 1; j <= getCols(); ++j) {
      const T targetValue = get(target, j);
      const T sourceValue = get(source, j);
      set(target, j,
          matrix_detail::wrappingAdd(
              targetValue, matrix_detail::wrappingMultiply(sourceValue, static_cast<T>(factor))));
    }
  }

  /// True for the same shape and equal elements; stops at the first difference. Throws nothing
  /// of its own.
  virtual bool equals(const Matrix& other) const {
    const int ownRows = getRows();
    const int otherRows = other.getRows();
    if (ownRows != otherRows) return false;
    const int ownCols = getCols();
    const int otherCols = other.getCols();
    if (ownCols != otherCols) return false;
    for (int i = 1; i <= getRows(); ++i) {
      for (int j = 1; j <= getCols(); ++j) {
        const T own = get(i, j);
        const T theirs = other.get(i, j);
        if (own != theirs) return false;
      }
    }
    return true;
  }

  /// True when every element is 0, also for a matrix with no elements. Throws
  /// nothing of its own.
  virtual bool isZero() const {
    for (int i = 1; i <= getRows(); ++i) {
      for (int j = 1; j <= getCols(); ++j) {
        if (get(i, j) != T{}) return false;
      }
    }
    return true;
  }

  /// True for a square matrix whose off-diagonal elements are 0 and whose diagonal elements
  /// are each 0 or 1: the zero matrix and 0 x 0 count as identities.
  /// Throws nothing of its own.
  virtual bool isIdentity() const {
    const int ownRows = getRows();
    const int ownCols = getCols();
    if (ownRows != ownCols) return false;
    for (int i = 1; i <= getRows(); ++i) {
      for (int j = 1; j <= getCols(); ++j) {
        if (get(i, j) == T{}) continue;
        if (i != j) return false;
        if (get(i, j) != T{1}) return false;
      }
    }
    return true;
  }

  /// The element-wise sum. Throws "add: incompatible matrices" unless the shapes match.
  virtual Matrix add(const Matrix& other) const {
    return combine(other, "add: incompatible matrices", matrix_detail::wrappingAdd<T>);
  }

  /// The element-wise difference, this minus other. Throws "subtract: incompatible matrices"
  /// unless the shapes match.
  virtual Matrix subtract(const Matrix& other) const {
    return combine(other, "subtract: incompatible matrices", matrix_detail::wrappingSubtract<T>);
  }

  /// The getRows() x other.getCols() product, this on the left, by the naive i-j-k loop. Throws
  /// "multiply: incompatible matrices" unless getCols() equals other.getRows().
  virtual Matrix multiply(const Matrix& other) const {
    const int innerCount = getCols();
    const int otherRows = other.getRows();
    if (innerCount != otherRows) matrix_detail::fail("multiply: incompatible matrices");
    const int resultRows = getRows();
    const int resultCols = other.getCols();
    Matrix result(resultRows, resultCols);
    for (int i = 1; i <= getRows(); ++i) {
      for (int j = 1; j <= other.getCols(); ++j) {
        T sum{};
        for (int k = 1; k <= getCols(); ++k) {
          const T left = get(i, k);
          const T right = other.get(k, j);
          sum = matrix_detail::wrappingAdd(sum, matrix_detail::wrappingMultiply(left, right));
        }
        result.set(i, j, sum);
      }
    }
    return result;
  }

  /// The getCols() x getRows() matrix whose (i, j) is this matrix's (j, i).
  virtual Matrix transpose() const {
    const int resultRows = getCols();
    const int resultCols = getRows();
    Matrix result(resultRows, resultCols);
    for (int i = 1; i <= getCols(); ++i) {
      for (int j = 1; j <= getRows(); ++j) {
        result.set(i, j, get(j, i));
      }
    }
    return result;
  }

  /// Writes toString() to os as one unformatted block and returns os. The stream's width, fill
  /// and base do not apply, and nothing is appended, not even a line break.
  virtual std::ostream& print(std::ostream& os) const {
    const std::string text = toString();
    os.write(text.data(), static_cast<std::streamsize>(text.size()));
    return os;
  }

  /// A bordered grid, each element right-aligned in a field of width 3 (wider values widen
  /// their line). Lines end in '\n' except the last border line, so a matrix with no rows gives
  /// the top border and one line break.
  virtual std::string toString() const {
    std::ostringstream out;
    // Without this the stream would swallow an allocation failure and return a cut-off text.
    out.exceptions(std::ios_base::badbit);
    // A fresh stream takes the global locale, which may group digits; the grid never does.
    out.imbue(std::locale::classic());
    out << '+';
    for (int j = 1; j <= getCols(); ++j) out << "---+";
    out << '\n';
    for (int i = 1; i <= getRows(); ++i) {
      out << '|';
      for (int j = 1; j <= getCols(); ++j) {
        const T value = get(i, j);
        out << std::setw(3) << value << '|';
      }
      out << "\n+";
      for (int j = 1; j <= getCols(); ++j) out << "---+";
      if (i < rows) out << '\n';
    }
    return out.str();
  }

  /// Gives the matrix a new shape with every element 0. The new array is allocated first, so
  /// on failure (std::bad_alloc, or std::bad_array_new_length for a bad shape) the matrix is
  /// unchanged.
  virtual void resize(int rowCount, int colCount) {
    std::unique_ptr<T[]> fresh = allocate(rowCount, colCount);
    rows = rowCount;
    cols = colCount;
    elements = std::move(fresh);
  }

 private:
  // Refuses negative counts and counts whose byte size passes PTRDIFF_MAX, so that no wrapped
  // size ever reaches operator new.
  static std::unique_ptr<T[]> allocate(int rowCount, int colCount) {
    if (rowCount < 0 || colCount < 0) matrix_detail::failAllocation();
    const auto rowSize = static_cast<std::size_t>(rowCount);
    const auto colSize = static_cast<std::size_t>(colCount);
    constexpr std::size_t maxCount = static_cast<std::size_t>(PTRDIFF_MAX) / sizeof(T);
    if (colSize != 0 && rowSize > maxCount / colSize) matrix_detail::failAllocation();
    return std::unique_ptr<T[]>(new T[rowSize * colSize]());
  }

  // Under construction this object's own dimensions and storage are the only ones there are.
  // The array is fresh, so nothing else reaches it; saying so lets the compiler keep the
  // dimensions in registers instead of reloading them after every store.
  void copyElements(const Matrix& source, T* __restrict target) {
    for (int i = 1; i <= rows; ++i) {
      for (int j = 1; j <= cols; ++j) {
        target[offset(i, j)] = source.get(i, j);
      }
    }
  }

  static std::size_t index(int row, int col, std::size_t colCount) {
    return static_cast<std::size_t>(row - 1) * colCount + static_cast<std::size_t>(col - 1);
  }

  std::size_t offset(int row, int col) const {
    return index(row, col, static_cast<std::size_t>(cols));
  }

  bool hasRow(int row) const { return row >= 1 && row <= getRows(); }
  bool hasCol(int col) const { return col >= 1 && col <= cols; }

  // The shared frame of add and subtract: rows are compared before columns are asked for, and
  // this matrix's element is read before the other's.
  template <typename Operation>
  Matrix combine(const Matrix& other, const char* mismatchText, Operation operation) const {
    const int ownRows = getRows();
    const int otherRows = other.getRows();
    if (ownRows != otherRows) matrix_detail::fail(mismatchText);
    const int ownCols = getCols();
    const int otherCols = other.getCols();
    if (ownCols != otherCols) matrix_detail::fail(mismatchText);
    Matrix result(ownRows, ownCols);
    for (int i = 1; i <= getRows(); ++i) {
      for (int j = 1; j <= getCols(); ++j) {
        const T own = get(i, j);
        const T theirs = other.get(i, j);
        result.set(i, j, operation(own, theirs));
      }
    }
    return result;
  }

  int rows;
  int cols;
  std::unique_ptr<T[]> elements;
};
