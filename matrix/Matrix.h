/// @file
/// Matrix: a dense, row-major matrix whose whole interface is virtual, addressed from 1.
#pragma once

// First: a build it refuses stops at its one #error, and the rest of the header is skipped.
#include "detail/config.h"

#if MATRIX_DETAIL_CAN_BUILD

#include <cstddef>
#include <initializer_list>
#include <ios>
#include <locale>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "MatrixException.h"
#include "detail/access.h"
#include "detail/dispatch.h"
#include "detail/elements.h"
#include "detail/errors.h"
#include "detail/frames.h"
#include "detail/refusals.h"
#include "detail/render.h"
#include "detail/storage.h"

/// A dense matrix of T, addressed from 1, whose every operation but the constructors is
/// virtual.
///
/// Every operation reaches elements only through get/set and dimensions only through
/// getRows/getCols, asking for loop bounds again at every test. A derived class that overrides
/// element access therefore changes what every operation reads and writes. When every matrix an
/// operation touches is exactly a Matrix, no override can see how it is reached, and the
/// operation reads and writes the arrays directly: the same algorithm, the same results and the
/// same texts, without a virtual call per element.
///
/// Rows run 1..getRows() and columns 1..getCols(). Errors are MatrixException with texts such
/// as "get: OOB row"; allocation failure is std::bad_alloc. Integral element arithmetic wraps.
/// Elements start at zero. Operations that return a matrix leave this matrix and their argument
/// unchanged.
///
/// T is an arithmetic type other than bool, or a class type with +, -, *, == and operator<<
/// whose value-initialised value is its zero and which converts from 1.
template <typename T>
class Matrix {
  static_assert(matrix::detail::isElementType<T>,
                "Matrix<T>: T must be an arithmetic type other than bool or a class type, neither "
                "const nor volatile, that can be value-initialised (its zero), constructed from 1 "
                "and copied, and has +, -, *, == and operator<<");

 public:
  /// A 1 x 1 matrix holding 0.
  Matrix() : Matrix(1, 1) {}

  /// A rowCount x colCount matrix of zeros. Throws std::bad_array_new_length for a negative
  /// count or a count too large to address, std::bad_alloc when memory runs out.
  Matrix(int rowCount, int colCount) : Matrix(Fill::zeroed, rowCount, colCount) {}

  /// A matrix with the given rows, as in Matrix<int>{{1, 2}, {3, 4}}. Throws "Matrix: rows
  /// differ in length", allocating nothing, unless every row has the length of the first.
  ///
  /// Empty braces are not an empty list: C++ picks the default constructor for them, so
  /// Matrix<int>{} and Matrix<int> m = {} are 1 x 1. Matrix<int>{{}} is one empty row, 1 x 0.
  /// An empty list passed in parentheses, Matrix<int>({}), is the one literal that gives 0 x 0
  /// (as Matrix<int>(0, 0) does).
  Matrix(std::initializer_list<std::initializer_list<T>> values)
      : Matrix(Fill::unset, rowsOfLiteral(values),
               values.size() == 0 ? 0 : matrix::detail::checkedCount(values.begin()->size())) {
    std::size_t entry = 0;
    for (const auto& row : values) {
      for (const T& value : row) elements.get()[entry++] = value;
    }
  }

  /// A rowCount x colCount matrix holding values row by row. Throws as the sized constructor
  /// does for a negative count, then "Matrix: values do not fit the shape", allocating nothing,
  /// unless values holds rowCount x colCount elements.
  Matrix(int rowCount, int colCount, const std::vector<T>& values)
      : Matrix(Fill::unset, rowsFitting(rowCount, colCount, values.size()), colCount) {
    for (std::size_t entry = 0; entry < values.size(); ++entry) elements[entry] = values[entry];
  }

  /// An independent copy of source as it presents itself: asks for its rows, then its columns,
  /// then reads it row by row through get.
  Matrix(const Matrix& source) : rows(0), cols(0) {
    matrix::detail::dispatch<T>([&](auto access) { copyFrom(access.read(source)); }, source);
  }

  /// A copy of source with each element converted as static_cast<T> converts it, as in
  /// Matrix<double> d(intMatrix). Reads source as the copy constructor does: its rows, then its
  /// columns, then row by row through get. From floating-point to integral elements, throws
  /// "Matrix: value out of range" at the first element whose integral part T cannot hold (NaN
  /// and the infinities included), and no matrix is made.
  template <typename U, typename = std::enable_if_t<!std::is_same_v<U, T>>>
  explicit Matrix(const Matrix<U>& source) : rows(0), cols(0) {
    matrix::detail::dispatch<U, T>(
        [&](auto access) {
          using Source = decltype(access.read(source));
          // The source's handle, reading each element as a T.
          struct Converting {
            int rows() const { return from.rows(); }
            int cols() const { return from.cols(); }
            T get(int row, int col) const {
              return matrix::detail::convertedElement<T>(from.get(row, col));
            }
            Source from;
          };
          copyFrom(Converting{access.read(source)});
        },
        source);
  }

  /// The size x size identity: 1 on the diagonal, 0 elsewhere; identity(0) is 0 x 0. Throws
  /// "identity: negative size" for a negative size, before anything is allocated; a size too
  /// large to allocate throws as the sized constructor does.
  [[nodiscard]] static Matrix identity(int size) {
    if (size < 0) matrix::detail::fail("identity: negative size");
    Matrix result(size, size);
    matrix::detail::countUp(size, [&](int i) MATRIX_INLINE_LAMBDA { result.set(i, i, T(1)); });
    return result;
  }

  /// Releases the elements.
  virtual ~Matrix() = default;

  /// Makes this matrix an independent copy of source and returns it. Copies the source, then
  /// swaps with the copy through the virtual swap, so self-assignment keeps shape and values
  /// and a failed allocation leaves this matrix as it was.
  virtual Matrix& operator=(const Matrix& source) {
    Matrix copy(source);
    swap(copy);
    return *this;
  }

  /// Exchanges shape and values with other by copying elements through get/set and resizing
  /// both sides; no array changes hands. Swapping with itself keeps shape and values. Unlike a
  /// usual swap it can throw: it allocates, and get/set may be overridden.
  virtual void swap(Matrix& other) {  // NOLINT(bugprone-exception-escape)
    matrix::detail::dispatch<T>(
        [](auto access, Matrix& self, Matrix& theirs) { self.exchange(access, theirs); }, *this,
        other);
  }

  /// The element at (row, col). Throws "get: OOB row" unless 1 <= row <= getRows() and row is
  /// within the stored row count, then "get: OOB column" unless 1 <= col <= the stored column
  /// count.
  virtual T get(int row, int col) const {
    checkPosition(row, col, matrix::detail::getTexts);
    return elements.get()[MATRIX_DETAIL_ENTRY_INDEX(row, col, cols, 1)];
  }

  /// Stores value at (row, col). Throws as get does, with "set: OOB row" and "set: OOB column";
  /// a failed call changes nothing.
  virtual void set(int row, int col, T value) {
    checkPosition(row, col, matrix::detail::setTexts);
    elements.get()[MATRIX_DETAIL_ENTRY_INDEX(row, col, cols, 1)] = value;
  }

  /// The number of rows.
  virtual int getRows() const { return rows; }
  /// The number of columns.
  virtual int getCols() const { return cols; }

  /// A matrix of this shape with scalar added to every element. Throws no MatrixException.
  [[nodiscard]] virtual Matrix add(T scalar) const {
    return matrix::detail::mapElements(*this, [&](const T& value) MATRIX_INLINE_LAMBDA {
      return matrix::detail::applyWrapping(value, scalar, matrix::detail::Plus{});
    });
  }

  /// Refused at compile time: a floating-point scalar with integral elements, which add(T)
  /// would truncate, and a matrix of another element type.
  template <typename S, typename = std::enable_if_t<matrix::detail::truncatesScalar<T, S> ||
                                                    matrix::detail::isMatrixOfOtherElements<T, S>>>
  Matrix add(const S& /*operand*/) const {
    if constexpr (matrix::detail::truncatesScalar<T, S>) {
      matrix::detail::refuseTruncatingScalar<T, S>();
    } else {
      matrix::detail::refuseMixedElements<T, matrix::detail::ElementOf<S>>();
    }
    return *this;
  }

  /// Exchanges rows row1 and row2. Throws "rowSwap: OOB row" for either row outside
  /// 1..getRows(), before anything is read or written.
  virtual void rowSwap(int row1, int row2) {
    matrix::detail::dispatchWriting<T>(
        [&](auto access) {
          const auto own = access.write(*this);
          if (!hasRow(own, row1) || !hasRow(own, row2)) matrix::detail::fail("rowSwap: OOB row");
          // By value: stores through the array could alias a reference, which would be reloaded.
          matrix::detail::countUp(own.colBound(), [own, row1, row2](int j) MATRIX_INLINE_LAMBDA {
            const T first = own.get(row1, j);
            const T second = own.get(row2, j);
            own.set(row1, j, second);
            own.set(row2, j, first);
          });
        },
        *this);
  }

  /// Multiplies every element of row by factor. Throws "rowMultiply: OOB row" unless
  /// 1 <= row <= getRows(), changing nothing.
  virtual void rowMultiply(int row, T factor) {
    matrix::detail::dispatchWriting<T>(
        [&](auto access) {
          const auto own = access.write(*this);
          if (!hasRow(own, row)) matrix::detail::fail("rowMultiply: OOB row");
          matrix::detail::countUp(own.colBound(), [own, row, factor](int j) MATRIX_INLINE_LAMBDA {
            const T value = own.get(row, j);
            own.set(row, j, matrix::detail::applyWrapping(value, factor, matrix::detail::Times{}));
          });
        },
        *this);
  }

  /// Adds factor times row source to row target; both are read before the write, so
  /// rowAdd(r, r, f) scales row r by 1 + f. Throws "rowAdd: OOB row" for either row outside
  /// 1..getRows(), changing nothing.
  virtual void rowAdd(int target, int source, T factor) {
    matrix::detail::dispatchWriting<T>(
        [&](auto access) {
          const auto own = access.write(*this);
          if (!hasRow(own, target) || !hasRow(own, source)) matrix::detail::fail("rowAdd: OOB row");
          matrix::detail::countUp(
              own.colBound(), [own, target, source, factor](int j) MATRIX_INLINE_LAMBDA {
                const T targetValue = own.get(target, j);
                const T sourceValue = own.get(source, j);
                const T scaled =
                    matrix::detail::applyWrapping(sourceValue, factor, matrix::detail::Times{});
                own.set(target, j,
                        matrix::detail::applyWrapping(targetValue, scaled, matrix::detail::Plus{}));
              });
        },
        *this);
  }

  // Elements compare exactly: equality means equal values.
  MATRIX_DETAIL_EXACT_COMPARISONS_BEGIN
  /// True for the same shape and equal elements; stops at the first difference. Throws nothing
  /// of its own.
  [[nodiscard]] virtual bool equals(const Matrix& other) const {
    return matrix::detail::dispatch<T>(
        [&](auto access) {
          const auto own = access.read(*this);
          const auto theirs = access.read(other);
          if (!matrix::detail::commonShape(own, theirs)) return false;
          return matrix::detail::eachPosition(own.rowBound(), own.colBound(),
                                              [&](int i, int j) MATRIX_INLINE_LAMBDA {
                                                const T mine = own.get(i, j);
                                                const T their = theirs.get(i, j);
                                                return mine == their;
                                              });
        },
        *this, other);
  }

  /// True when every element is 0, also for a matrix with no elements. Throws nothing of its
  /// own.
  [[nodiscard]] virtual bool isZero() const {
    return matrix::detail::dispatch<T>(
        [&](auto access) {
          const auto own = access.read(*this);
          return matrix::detail::eachPosition(
              own.rowBound(), own.colBound(),
              [&](int i, int j) MATRIX_INLINE_LAMBDA { return own.get(i, j) == T{}; });
        },
        *this);
  }

  /// True for a square matrix with 1 at every diagonal position and 0 everywhere else; the
  /// 0 x 0 matrix is the identity of size 0. Stops at the first element that decides. Throws
  /// nothing of its own.
  [[nodiscard]] virtual bool isIdentity() const {
    return matrix::detail::dispatch<T>(
        [&](auto access) {
          const auto own = access.read(*this);
          const int ownRows = own.rows();
          const int ownCols = own.cols();
          if (ownRows != ownCols) return false;
          return matrix::detail::eachPosition(own.rowBound(), own.colBound(),
                                              [&](int i, int j) MATRIX_INLINE_LAMBDA {
                                                if (own.get(i, j) == T{}) return i != j;
                                                // A nonzero diagonal element is read again to tell
                                                // 1 from other values.
                                                return i == j && own.get(i, j) == T(1);
                                              });
        },
        *this);
  }
  MATRIX_DETAIL_EXACT_COMPARISONS_END

  /// The element-wise sum. Throws "add: incompatible matrices" unless the shapes match.
  [[nodiscard]] virtual Matrix add(const Matrix& other) const {
    return matrix::detail::combine(*this, other, "add: incompatible matrices",
                                   matrix::detail::Plus{});
  }

  /// The element-wise difference, this minus other. Throws "subtract: incompatible matrices"
  /// unless the shapes match.
  [[nodiscard]] virtual Matrix subtract(const Matrix& other) const {
    return matrix::detail::combine(*this, other, "subtract: incompatible matrices",
                                   matrix::detail::Minus{});
  }

  /// The getRows() x other.getCols() product, this on the left, by the naive i-j-k loop.
  /// Throws "multiply: incompatible matrices" unless getCols() equals other.getRows().
  [[nodiscard]] virtual Matrix multiply(const Matrix& other) const {
    return matrix::detail::dispatch<T>(
        [](auto access, const Matrix& self, const Matrix& operand) MATRIX_FLATTEN {
          const auto left = access.read(self);
          const auto right = access.read(operand);
          const int innerCount = left.cols();
          const int otherRows = right.rows();
          if (innerCount != otherRows) matrix::detail::fail("multiply: incompatible matrices");
          const int resultRows = left.rows();
          const int resultCols = right.cols();
          return matrix::detail::build<T>(
              access, resultRows, resultCols, left.rowBound(), right.colBound(),
              [&](int i, int j) MATRIX_INLINE_LAMBDA {
                T sum{};
                using matrix::detail::Step;
                matrix::detail::countUp(
                    left.colBound(),
                    [&](int k) MATRIX_INLINE_LAMBDA {
                      const T a = left.get(i, k);
                      const T b = right.get(k, j);
                      const T product =
                          matrix::detail::applyWrapping(a, b, matrix::detail::Times{});
                      sum = matrix::detail::applyWrapping(sum, product, matrix::detail::Plus{});
                    },
                    matrix::detail::unitSteps<Step::col, Step::row>(left, right));
                return sum;
              });
        },
        *this, other);
  }

  /// The getCols() x getRows() matrix whose (i, j) is this matrix's (j, i).
  [[nodiscard]] virtual Matrix transpose() const {
    return matrix::detail::dispatch<T>(
        [](auto access, const Matrix& self) {
          const auto own = access.read(self);
          const int resultRows = own.cols();
          const int resultCols = own.rows();
          return matrix::detail::build<T>(
              access, resultRows, resultCols, own.colBound(), own.rowBound(),
              [&](int i, int j) MATRIX_INLINE_LAMBDA { return own.get(j, i); });
        },
        *this);
  }

  /// Writes toString() to os as one unformatted block and returns os. The stream's width, fill
  /// and base do not apply, and nothing is appended, not even a line break. Afterwards the width
  /// is 0, as after any formatted output, so it does not pad what follows; fill and base stay.
  /// For floating-point elements it writes, without calling toString, the grid that toString
  /// lays out with each element as a number written to os looks: os's precision, notation
  /// (fixed, scientific, hexfloat or default), showpoint, showpos and uppercase, and os's locale,
  /// since a number written to os uses it too (its decimal point and digit grouping; integral
  /// elements keep the classic locale). Of os's settings only the width changes.
  virtual std::ostream& print(std::ostream& os) const {
    std::string text;
    if constexpr (std::is_floating_point_v<T>) {
      text = renderAt(os.precision(), os.flags(), os.getloc());
    } else {
      text = toString();
    }
    os.write(text.data(), static_cast<std::streamsize>(text.size()));
    os.width(0);
    return os;
  }

  /// A bordered grid, each element right-aligned in a field of width 3 (wider values widen
  /// their line). Every line but the last border line ends in a line break, so a matrix with
  /// no rows gives the top border and one line break. Floating-point elements are written with
  /// six significant digits in default notation and the classic locale, whatever any stream's
  /// settings, every field as wide as the widest of them (at least 3), so that the columns line
  /// up; their shape is asked once and each element read once, before the grid is laid out.
  virtual std::string toString() const {
    if constexpr (std::is_floating_point_v<T>) {
      return renderAt(6, std::ios_base::fmtflags{}, std::locale::classic());
    } else {
      return matrix::detail::dispatch<T>(
          [&](auto access) { return matrix::detail::renderGrid(access.read(*this)); }, *this);
    }
  }

  /// Gives the matrix a new shape with every element 0. The new array is allocated first, so
  /// on failure (std::bad_alloc, or std::bad_array_new_length for a bad shape) the matrix is
  /// unchanged.
  virtual void resize(int rowCount, int colCount) {
    install(rowCount, colCount,
            matrix::detail::allocateElements<T>(rowCount, colCount, Fill::zeroed));
  }

 private:
  using Fill = matrix::detail::Fill;
  friend struct matrix::detail::VirtualAccess<T>;
  friend struct matrix::detail::DirectAccess<T>;
  friend struct matrix::detail::StridedAccess<T>;
  friend class matrix::detail::GuardedHandle<T>;

  // The fill comes first, so that no public call such as Matrix<int>(2, 3, {}) can reach this.
  Matrix(Fill fill, int rowCount, int colCount)
      : rows(rowCount),
        cols(colCount),
        elements(matrix::detail::allocateElements<T>(rowCount, colCount, fill)) {}

  // The grid of floating-point elements, each as a stream with these settings writes it.
  std::string renderAt(std::streamsize precision, std::ios_base::fmtflags flags,
                       const std::locale& locale) const {
    return matrix::detail::dispatch<T>(
        [&](auto access) {
          return matrix::detail::renderAligned(access.read(*this), precision, flags, locale);
        },
        *this);
  }

  // The checks of get and set: the row against getRows(), as callers see it, then row and
  // column against the stored counts, which the storage formula uses, so that an override of
  // getRows alone cannot reach past the array. A row below 1 asks nothing. The row stays signed:
  // where get is inlined and getRows() is seen to return the stored count, the compilers then drop
  // the second test. The column needs one unsigned comparison, the stored count never being
  // negative.
  void checkPosition(int row, int col, const matrix::detail::PositionTexts& texts) const {
    if (row < 1 || row > getRows() || row > rows) matrix::detail::fail(texts.row);
    if (static_cast<unsigned>(col) - 1U >= static_cast<unsigned>(cols)) {
      matrix::detail::fail(texts.column);
    }
  }

  template <typename Access>
  static bool hasRow(const Access& matrix, int row) {
    return row >= 1 && row <= matrix.rows();
  }

  // The body of the copy constructor: source's rows, then its columns, then its elements.
  template <typename Source>
  void copyFrom(const Source& source) {
    const int rowCount = source.rows();
    const int colCount = source.cols();
    install(rowCount, colCount, copyOfElements(source, rowCount, colCount));
  }

  // swap of two exact matrices: no override can see how the values move, so both new arrays
  // are filled from the old ones and installed by steps that cannot throw. The other matrix's
  // array goes as soon as its values are in this one's new array, so that three arrays are alive
  // at most and the allocator hands that memory straight back for the second: in an assignment
  // the other matrix is the copy, and the heap then neither grows nor shrinks at every call. If
  // the second allocation fails, the other matrix takes the first. A failure therefore leaves
  // both matrices with their values; swapping with itself changes nothing.
  void exchange(matrix::detail::DirectAccess<T> /*direct*/, Matrix& other) {
    if (&other == this) return;
    using Access = matrix::detail::DirectAccess<T>;
    const auto own = Access::read(*this);
    const auto theirs = Access::read(other);
    std::unique_ptr<T[]> forThis = copyOfElements(theirs, theirs.rows(), theirs.cols());
    other.elements.reset();
    std::unique_ptr<T[]> forOther;
    try {
      forOther = copyOfElements(own, own.rows(), own.cols());
    } catch (...) {
      other.elements = std::move(forThis);
      throw;
    }
    other.install(own.rows(), own.cols(), std::move(forOther));
    install(theirs.rows(), theirs.cols(), std::move(forThis));
  }

  // swap with a view reshapes it, which views refuse: the calls say how.
  void exchange(matrix::detail::StridedAccess<T> /*strided*/, Matrix& other) {
    exchange(matrix::detail::VirtualAccess<T>{}, other);
  }

  // swap through the virtual interface, in the order overrides see: the other matrix's values
  // are saved, it takes this matrix's shape and then its values, read with fresh bounds, and
  // this matrix takes the saved ones. From the other matrix's resize on, a failure gives the
  // other matrix back its saved shape and values through its own resize and set; the exception
  // goes on, also when the restoring fails too.
  void exchange(matrix::detail::VirtualAccess<T> /*calls*/, Matrix& other) {
    using Access = matrix::detail::VirtualAccess<T>;
    const auto theirs = Access::write(other);
    const int otherRows = theirs.rows();
    const int otherCols = theirs.cols();
    const std::unique_ptr<T[]> saved = copyOfElements(theirs, otherRows, otherCols);
    const matrix::detail::ArrayHandle<T, const T> savedValues{{otherRows, otherCols}, saved.get()};
    const auto own = Access::write(*this);
    const int ownRows = own.rows();
    const int ownCols = own.cols();
    struct Rollback {
      Rollback(Matrix& m, const matrix::detail::ArrayHandle<T, const T>& saved)
          : target(m), values(saved) {}
      Rollback(const Rollback&) = delete;
      Rollback& operator=(const Rollback&) = delete;
      ~Rollback() {
        if (dismissed) return;
        try {
          target.resize(values.rows(), values.cols());
          matrix::detail::eachPosition(values.rows(), values.cols(),
                                       [&](int i, int j) { target.set(i, j, values.get(i, j)); });
          // NOLINTNEXTLINE(bugprone-empty-catch): the exception in flight is the one to report
        } catch (...) {
        }
      }
      Matrix& target;
      const matrix::detail::ArrayHandle<T, const T>& values;
      bool dismissed = false;
    } rollback(other, savedValues);
    other.resize(ownRows, ownCols);
    const auto give = [&](int i, int j) MATRIX_INLINE_LAMBDA { theirs.set(i, j, own.get(i, j)); };
    matrix::detail::eachPosition(own.rowBound(), own.colBound(), give);
    resize(otherRows, otherCols);
    matrix::detail::eachPosition(otherRows, otherCols, [&](int i, int j) MATRIX_INLINE_LAMBDA {
      own.set(i, j, savedValues.get(i, j));
    });
    rollback.dismissed = true;
  }

  // A new rowCount x colCount array holding the elements of source, read row by row.
  template <typename Source>
  static std::unique_ptr<T[]> copyOfElements(const Source& source, int rowCount, int colCount) {
    std::unique_ptr<T[]> copy =
        matrix::detail::allocateElements<T>(rowCount, colCount, Fill::unset);
    if constexpr (std::is_same_v<Source, matrix::detail::ArrayHandle<T, const T>>) {
      matrix::detail::copyIntoNew(
          source.data, copy.get(),
          static_cast<std::size_t>(rowCount) * static_cast<std::size_t>(colCount));
    } else {
      const matrix::detail::ArrayHandle<T, T> target{{rowCount, colCount}, copy.get()};
      matrix::detail::eachPosition(rowCount, colCount, [&](int i, int j) MATRIX_INLINE_LAMBDA {
        target.set(i, j, source.get(i, j));
      });
    }
    return copy;
  }

  void install(int rowCount, int colCount, std::unique_ptr<T[]> array) noexcept {
    rows = rowCount;
    cols = colCount;
    elements = std::move(array);
  }

  // rowCount, once it is known to fit values.size() elements with colCount columns.
  static int rowsFitting(int rowCount, int colCount, std::size_t count) {
    if (rowCount < 0 || colCount < 0) matrix::detail::failAllocation();
    if (static_cast<std::size_t>(rowCount) * static_cast<std::size_t>(colCount) != count)
      matrix::detail::fail("Matrix: values do not fit the shape");
    return rowCount;
  }

  // The row count of a literal, once every row is known to have the first row's length.
  static int rowsOfLiteral(std::initializer_list<std::initializer_list<T>> values) {
    for (const auto& row : values) {
      if (row.size() != values.begin()->size())
        matrix::detail::fail("Matrix: rows differ in length");
    }
    return matrix::detail::checkedCount(values.size());
  }

  int rows;
  int cols;
  std::unique_ptr<T[]> elements;
};

/// The element-wise sum a.add(b); throws as add does.
template <typename T>
[[nodiscard]] Matrix<T> operator+(const Matrix<T>& a, const Matrix<T>& b) {
  return a.add(b);
}

/// The element-wise difference a.subtract(b); throws as subtract does.
template <typename T>
[[nodiscard]] Matrix<T> operator-(const Matrix<T>& a, const Matrix<T>& b) {
  return a.subtract(b);
}

/// The product a.multiply(b), a on the left; throws as multiply does.
template <typename T>
[[nodiscard]] Matrix<T> operator*(const Matrix<T>& a, const Matrix<T>& b) {
  return a.multiply(b);
}

/// m.add(scalar): scalar added to every element.
template <typename T>
[[nodiscard]] Matrix<T> operator+(const Matrix<T>& m,
                                  const typename matrix::detail::NonDeduced<T>::type& scalar) {
  return m.add(scalar);
}

/// m.add(scalar), with the scalar on the left.
template <typename T>
[[nodiscard]] Matrix<T> operator+(const typename matrix::detail::NonDeduced<T>::type& scalar,
                                  const Matrix<T>& m) {
  return m.add(scalar);
}

/// a.equals(b).
template <typename T>
[[nodiscard]] bool operator==(const Matrix<T>& a, const Matrix<T>& b) {
  return a.equals(b);
}

/// !a.equals(b).
template <typename T>
[[nodiscard]] bool operator!=(const Matrix<T>& a, const Matrix<T>& b) {
  return !a.equals(b);
}

/// m.print(os): writes m's grid to os and returns os.
template <typename T>
std::ostream& operator<<(std::ostream& os, const Matrix<T>& m) {
  return m.print(os);
}

// The scalar functions capture the scalar by value: a reference could alias the result, and
// compilers would reload it at every element.

/// A matrix of m's shape with every element times scalar (integral elements wrap).
template <typename T>
[[nodiscard]] Matrix<T> operator*(const Matrix<T>& m,
                                  const typename matrix::detail::NonDeduced<T>::type& scalar) {
  return matrix::detail::mapElements(m, [scalar](const T& value) MATRIX_INLINE_LAMBDA {
    return matrix::detail::applyWrapping(value, scalar, matrix::detail::Times{});
  });
}

/// m * scalar, with the scalar on the left (scalar * element for each element).
template <typename T>
[[nodiscard]] Matrix<T> operator*(const typename matrix::detail::NonDeduced<T>::type& scalar,
                                  const Matrix<T>& m) {
  return matrix::detail::mapElements(m, [scalar](const T& value) MATRIX_INLINE_LAMBDA {
    return matrix::detail::applyWrapping(scalar, value, matrix::detail::Times{});
  });
}

/// A matrix of m's shape with scalar subtracted from every element (integral elements wrap).
template <typename T>
[[nodiscard]] Matrix<T> operator-(const Matrix<T>& m,
                                  const typename matrix::detail::NonDeduced<T>::type& scalar) {
  return matrix::detail::mapElements(m, [scalar](const T& value) MATRIX_INLINE_LAMBDA {
    return matrix::detail::applyWrapping(value, scalar, matrix::detail::Minus{});
  });
}

/// A matrix of m's shape with every element negated: integral elements wrap (the lowest value
/// stays itself), floating-point ones change sign (0.0 gives -0.0), class elements give
/// T{} - element.
template <typename T>
[[nodiscard]] Matrix<T> operator-(const Matrix<T>& m) {
  return matrix::detail::mapElements(m,
                                     [](const T& value) { return matrix::detail::negated(value); });
}

// The compound forms assign the result through the virtual operator=, so a view or a subclass on
// the left gets its own assignment (a view keeps its shape and refuses another one with
// "operator=: incompatible matrices"). Where no override and no read-only view can tell, that is
// on exact matrices of arithmetic elements and the library's writable views of them, all but the
// product write the left operand in place instead, with the same checks first and the same
// values after: nothing is allocated and nothing can fail half-way. A refused operation changes
// nothing. Each returns its left operand.

/// a = a.add(b); throws "add: incompatible matrices" unless the shapes match.
template <typename T>
Matrix<T>& operator+=(Matrix<T>& a, const Matrix<T>& b) {
  if (matrix::detail::combineInPlace(a, b, "add: incompatible matrices", matrix::detail::Plus{})) {
    return a;
  }
  return a = a.add(b);
}

/// a = a.subtract(b); throws "subtract: incompatible matrices" unless the shapes match.
template <typename T>
Matrix<T>& operator-=(Matrix<T>& a, const Matrix<T>& b) {
  if (matrix::detail::combineInPlace(a, b, "subtract: incompatible matrices",
                                     matrix::detail::Minus{})) {
    return a;
  }
  return a = a.subtract(b);
}

/// a = a.multiply(b), b on the right; throws "multiply: incompatible matrices" unless
/// a.getCols() equals b.getRows().
template <typename T>
Matrix<T>& operator*=(Matrix<T>& a, const Matrix<T>& b) {
  return a = a.multiply(b);
}

/// m = m.add(scalar).
template <typename T>
Matrix<T>& operator+=(Matrix<T>& m, const typename matrix::detail::NonDeduced<T>::type& scalar) {
  const T by = scalar;
  if (matrix::detail::mapInPlace(m, [by](const T& value) MATRIX_INLINE_LAMBDA {
        return matrix::detail::applyWrapping(value, by, matrix::detail::Plus{});
      })) {
    return m;
  }
  return matrix::detail::outOfLine([&]() -> Matrix<T>& { return m = m.add(scalar); });
}

/// m = m - scalar.
template <typename T>
Matrix<T>& operator-=(Matrix<T>& m, const typename matrix::detail::NonDeduced<T>::type& scalar) {
  const T by = scalar;
  if (matrix::detail::mapInPlace(m, [by](const T& value) MATRIX_INLINE_LAMBDA {
        return matrix::detail::applyWrapping(value, by, matrix::detail::Minus{});
      })) {
    return m;
  }
  return matrix::detail::outOfLine([&]() -> Matrix<T>& { return m = m - scalar; });
}

/// m = m * scalar.
template <typename T>
Matrix<T>& operator*=(Matrix<T>& m, const typename matrix::detail::NonDeduced<T>::type& scalar) {
  const T by = scalar;
  if (matrix::detail::mapInPlace(m, [by](const T& value) MATRIX_INLINE_LAMBDA {
        return matrix::detail::applyWrapping(value, by, matrix::detail::Times{});
      })) {
    return m;
  }
  return matrix::detail::outOfLine([&]() -> Matrix<T>& { return m = m * scalar; });
}

/// The library's own names beside Matrix: the functions built from its operations (call them as
/// matrix::sum(m), or say `using matrix::sum;`) and the views. Only Matrix, MatrixException,
/// their stream operators, the operators and swap stand at global scope, so that a program's own
/// functions and classes of the same names never meet the library's.
namespace matrix {

/// The sum of the diagonal elements of a square matrix (integral sums wrap); 0 for 0 x 0.
/// Throws "trace: not square" unless m.getRows() equals m.getCols().
template <typename T>
[[nodiscard]] T trace(const Matrix<T>& m) {
  return detail::dispatch<T>(
      [&](auto access) {
        const auto own = access.read(m);
        const int rowCount = own.rows();
        const int colCount = own.cols();
        if (rowCount != colCount) detail::fail("trace: not square");
        T sum{};
        detail::countUp(own.rowBound(), [&](int i) MATRIX_INLINE_LAMBDA {
          sum = detail::applyWrapping(sum, own.get(i, i), detail::Plus{});
        });
        return sum;
      },
      m);
}

namespace detail {
// m to the power exponent >= 1 by repeated squaring. m itself is the left operand of every
// product it takes part in, so its own multiply runs for those; the squares of the partial
// results, exact matrices, take the direct path.
template <typename T>
Matrix<T> raisedTo(const Matrix<T>& m, int exponent);

// m to the power 2 * half.
template <typename T>
Matrix<T> squareOfPower(const Matrix<T>& m, int half) {
  if (half == 1) return m.multiply(m);
  const Matrix<T> root = detail::raisedTo(m, half);
  return root.multiply(root);
}

template <typename T>
Matrix<T> raisedTo(const Matrix<T>& m, int exponent) {
  if (exponent == 1) return Matrix<T>(m);
  if (exponent % 2 == 0) return detail::squareOfPower(m, exponent / 2);
  return m.multiply(detail::squareOfPower(m, exponent / 2));
}

}  // namespace detail

/// m multiplied by itself exponent times, by repeated squaring (integral elements wrap as the
/// products do); exponent 0 gives Matrix<T>::identity(m.getRows()), exponent 1 a copy of m.
/// Throws "power: negative exponent" for exponent < 0, then "power: not square" unless
/// m.getRows() equals m.getCols(), before any product is taken.
template <typename T>
[[nodiscard]] Matrix<T> power(const Matrix<T>& m, int exponent) {
  if (exponent < 0) detail::fail("power: negative exponent");
  const int rowCount = m.getRows();
  const int colCount = m.getCols();
  if (rowCount != colCount) detail::fail("power: not square");
  if (exponent == 0) return Matrix<T>::identity(rowCount);
  return detail::raisedTo(m, exponent);
}

// Equal elements are within every tolerance, infinities included, which no difference tells.
MATRIX_DETAIL_EXACT_COMPARISONS_BEGIN
/// True when a and b have the same shape and every two elements at the same position are
/// within tolerance of each other: equal, or with |x - y| <= tolerance. The tolerance is
/// absolute, not relative. NaN is within no tolerance of anything, itself included, so a NaN
/// anywhere gives false; equal infinities are within every tolerance; a negative tolerance
/// accepts equal elements only. Stops at the first difference; throws nothing of its own. Only
/// for floating-point element types.
template <typename T>
[[nodiscard]] bool approxEquals(const Matrix<T>& a, const Matrix<T>& b,
                                const typename detail::NonDeduced<T>::type& tolerance) {
  static_assert(std::is_floating_point_v<T>,
                "approxEquals: the element type must be a floating-point type");
  return detail::dispatch<T>(
      [&](auto access) {
        const auto left = access.read(a);
        const auto right = access.read(b);
        if (!detail::commonShape(left, right)) return false;
        return detail::eachPosition(left.rowBound(), left.colBound(),
                                    [&](int i, int j) MATRIX_INLINE_LAMBDA {
                                      const T x = left.get(i, j);
                                      const T y = right.get(i, j);
                                      return x == y || (x > y ? x - y : y - x) <= tolerance;
                                    });
      },
      a, b);
}
MATRIX_DETAIL_EXACT_COMPARISONS_END

/// Refused at compile time: convert one operand to the other's element type first.
template <typename T, typename U, typename Tolerance,
          typename = std::enable_if_t<!std::is_same_v<T, U>>>
bool approxEquals(const Matrix<T>& /*a*/, const Matrix<U>& /*b*/, const Tolerance& /*tolerance*/) {
  detail::refuseMixedElements<T, U>();
  return false;
}

/// The sum of all elements, row by row (integral sums wrap); 0 for a matrix with no elements.
/// Throws nothing of its own.
template <typename T>
[[nodiscard]] T sum(const Matrix<T>& m) {
  return detail::dispatch<T>(
      [&](auto access) {
        const auto own = access.read(m);
        T total{};
        detail::eachPosition(own.rowBound(), own.colBound(),
                             [&](int i, int j) MATRIX_INLINE_LAMBDA {
                               total = detail::applyWrapping(total, own.get(i, j), detail::Plus{});
                             });
        return total;
      },
      m);
}

/// The element-wise product, a(i, j) * b(i, j) (integral elements wrap). Throws
/// "hadamard: incompatible matrices" unless the shapes match, comparing them as add does.
template <typename T>
[[nodiscard]] Matrix<T> hadamard(const Matrix<T>& a, const Matrix<T>& b) {
  return detail::combine(a, b, "hadamard: incompatible matrices", detail::Times{});
}

/// Refused at compile time: convert one operand to the other's element type first.
template <typename T, typename U, typename = std::enable_if_t<!std::is_same_v<T, U>>>
Matrix<T> hadamard(const Matrix<T>& a, const Matrix<U>& /*b*/) {
  detail::refuseMixedElements<T, U>();
  return a;
}

/// Refused at compile time: the norm is of arithmetic elements only.
template <typename T, std::enable_if_t<!std::is_arithmetic_v<T>, int> = 0>
double frobeniusNorm(const Matrix<T>& /*m*/) {
  static_assert(std::is_arithmetic_v<T>, "frobeniusNorm: the element type must be arithmetic");
  return 0;
}

/// The square root of the sum of the squares of the elements, summed row by row: a double for
/// integral elements (each square computed in double), a T for floating-point ones. Throws
/// nothing of its own.
template <typename T, std::enable_if_t<std::is_arithmetic_v<T>, int> = 0>
[[nodiscard]] auto frobeniusNorm(const Matrix<T>& m) {
  using Result = std::conditional_t<std::is_floating_point_v<T>, T, double>;
  return detail::dispatch<T>(
      [&](auto access) {
        const auto own = access.read(m);
        Result squares{};
        detail::eachPosition(own.rowBound(), own.colBound(),
                             [&](int i, int j) MATRIX_INLINE_LAMBDA {
                               const auto value = static_cast<Result>(own.get(i, j));
                               squares += value * value;
                             });
        return detail::squareRoot(squares);
      },
      m);
}

/// The elements row by row, as read through get: m's rows, then its columns, then each element.
template <typename T>
[[nodiscard]] std::vector<T> toVector(const Matrix<T>& m) {
  return detail::dispatch<T>(
      [&](auto access) {
        const auto own = access.read(m);
        const int rowCount = own.rows();
        const int colCount = own.cols();
        // An exact matrix's array is copied as the copy constructor copies it.
        if constexpr (std::is_same_v<decltype(own), const detail::ArrayHandle<T, const T>>) {
          const T* const first = own.data;
          return std::vector<T>(first, first + static_cast<std::ptrdiff_t>(rowCount) * colCount);
        } else if constexpr (std::is_same_v<decltype(access), detail::StridedAccess<T>>) {
          // Zeroed, then written in one plain loop, which compilers unroll: in wall time faster
          // than push_back, and than inserting each row as a range of the handle's elements,
          // whose copy loop clang does not unroll (bench/README.md, TransposedToVector).
          std::vector<T> values(static_cast<std::size_t>(rowCount) *
                                static_cast<std::size_t>(colCount));
          T* next = values.data();
          detail::eachPosition(rowCount, colCount,
                               [&](int i, int j) MATRIX_INLINE_LAMBDA { *next++ = own.get(i, j); });
          return values;
        } else {
          std::vector<T> values;
          values.reserve(static_cast<std::size_t>(rowCount < 0 ? 0 : rowCount) *
                         static_cast<std::size_t>(colCount < 0 ? 0 : colCount));
          detail::eachPosition(own.rowBound(), own.colBound(),
                               [&](int i, int j)
                                   MATRIX_INLINE_LAMBDA { values.push_back(own.get(i, j)); });
          return values;
        }
      },
      m);
}

/// Refused at compile time: f must take an element and return an element type.
template <typename T, typename F, std::enable_if_t<!detail::transformsToElements<T, F>, int> = 0>
Matrix<T> transform(const Matrix<T>& m, F /*f*/) {
  static_assert(detail::transformsToElements<T, F>,
                "transform: f must take a const T& and return an element type: an arithmetic "
                "type other than bool, or a class type that can be value-initialised (its "
                "zero), constructed from 1 and copied, and has +, -, *, == and operator<<");
  return m;
}

/// A matrix of m's shape whose (i, j) is f(m(i, j)), its element type R what f returns, decayed:
/// m's rows, then its columns, then each element read row by row and f called on it. f may read
/// and write m: each element is read as it stands when the walk reaches it. A shape other than
/// the one at the start, as after f resized m, throws "transform: the matrix changed shape"
/// before anything more is read; the same shape again is no change. An exact Matrix's shape is
/// compared after every call of f. Any other matrix's bounds are asked anew at every loop test,
/// as the operations ask them, each count at its own tests, so a new row count made before a
/// row's last element is seen once the rest of that row has been read.
template <typename T, typename F, std::enable_if_t<detail::transformsToElements<T, F>, int> = 0>
[[nodiscard]] auto transform(const Matrix<T>& m, F f) {
  using R = std::decay_t<std::invoke_result_t<F&, const T&>>;
  return detail::dispatchAroundUserCode<T>(
      [&](auto access) {
        const char* const changed = "transform: the matrix changed shape";
        const auto own = access.read(m);
        if constexpr (std::is_same_v<decltype(access), detail::GuardedAccess<T>>) {
          return detail::guardedMap<R>(
              own, changed, [&](const T& value) MATRIX_INLINE_LAMBDA { return f(value); });
        } else {
          std::optional<int> rowCount = own.rows();
          std::optional<int> colCount = own.cols();
          return detail::build<R>(
              access, *rowCount, *colCount, detail::steadyBound(own.rowBound(), rowCount, changed),
              detail::steadyBound(own.colBound(), colCount, changed),
              [&](int i, int j) MATRIX_INLINE_LAMBDA { return f(own.get(i, j)); });
        }
      },
      m);
}

/// Calls f(row, col, value) for every element of m, row by row from (1, 1). f may read and write
/// m: each value is the element as it stands when the walk reaches it. A shape other than the
/// first, as after f resized m, throws "forEach: the matrix changed shape", compared as
/// transform compares it; on any other matrix than an exact Matrix, each bound's first answer
/// comes from its first loop test.
template <typename T, typename F>
void forEach(const Matrix<T>& m, F f) {
  detail::dispatchAroundUserCode<T>(
      [&](auto access) {
        const char* const changed = "forEach: the matrix changed shape";
        const auto own = access.read(m);
        if constexpr (std::is_same_v<decltype(access), detail::GuardedAccess<T>>) {
          detail::guardedWalk(own, changed, [&](int i, int j, const T& value) MATRIX_INLINE_LAMBDA {
            f(i, j, value);
          });
        } else {
          // No shape asked first: each bound's first answer comes before f first runs.
          std::optional<int> rowCount;
          std::optional<int> colCount;
          detail::eachPosition(detail::steadyBound(own.rowBound(), rowCount, changed),
                               detail::steadyBound(own.colBound(), colCount, changed),
                               [&](int i, int j) MATRIX_INLINE_LAMBDA {
                                 const T value = own.get(i, j);
                                 f(i, j, value);
                               });
        }
      },
      m);
}

}  // namespace matrix

/// a.swap(b), for argument-dependent lookup: `using std::swap; swap(a, b);` and the standard
/// algorithms call it for Matrix<T>& operands. Throws as the member swap does.
template <typename T>
void swap(Matrix<T>& a, Matrix<T>& b) {  // NOLINT(bugprone-exception-escape)
  a.swap(b);
}

// With MATRIX_EXTERN_TEMPLATES (detail/config.h), Matrix and its free functions for the common
// element types are compiled once, in src/instantiations.cpp, instead of here.
#if MATRIX_EXTERN_TEMPLATES
#include "detail/instances.h"
MATRIX_DETAIL_MATRIX_INSTANCES(extern template)
MATRIX_DETAIL_REQUIRE_INSTANCES
#endif

// The library's views belong to every translation unit that uses a Matrix: each operation
// recognises them, with the same definition everywhere.
#include "detail/views.h"  // IWYU pragma: export
#endif                     // MATRIX_DETAIL_CAN_BUILD
