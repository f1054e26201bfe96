/// @file
/// Matrix: a dense, row-major matrix whose whole interface is virtual,
/// addressed from 1.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iomanip>
#include <ios>
#include <limits>
#include <locale>
#include <memory>
#include <new>
#include <ostream>
#include <sstream>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "MatrixException.h"

namespace matrix_detail {

#if defined(__GNUC__) || defined(__clang__)
#define MATRIX_COLD_PATH __attribute__((cold, noinline))
#else
#define MATRIX_COLD_PATH
#endif

// The loop frames and access policies below are small templates run with
// lambdas; compilers that stop inlining at some depth leave the innermost loop
// calling through them, with its running values in memory (clang -O2 did so
// for the element of add and subtract). The lambdas of the loops are marked
// with the second macro.
#if defined(__GNUC__) || defined(__clang__)
#define MATRIX_INLINE __attribute__((always_inline)) inline
#define MATRIX_INLINE_LAMBDA __attribute__((always_inline))
#else
#define MATRIX_INLINE inline
#define MATRIX_INLINE_LAMBDA
#endif

// Out of line and marked cold so that the checks in hot loops stay a compare
// and a branch.
[[noreturn]] MATRIX_COLD_PATH inline void fail(const char* text) { throw MatrixException(text); }

// The same for a shape that cannot be allocated, so that the constructors stay
// small enough to inline and the compiler sees that their arrays are fresh.
[[noreturn]] MATRIX_COLD_PATH inline void failAllocation() { throw std::bad_array_new_length(); }

#undef MATRIX_COLD_PATH

// Signed overflow is undefined, so integral elements are combined in the
// unsigned type of at least their width (never a type that promotes back to
// int) and converted back: they wrap modulo 2^N. Other element types use their
// own operator.
template <typename T, typename Operation>
T wrapped(T a, T b, Operation operation) {
  if constexpr (std::is_integral_v<T>) {
    using Wide = std::common_type_t<std::make_unsigned_t<T>, unsigned>;
    return static_cast<T>(operation(static_cast<Wide>(a), static_cast<Wide>(b)));
  } else {
    return operation(a, b);
  }
}

// Character-sized integers would print as characters; unary plus promotes them
// to int.
template <typename T>
decltype(auto) printable(const T& value) {
  if constexpr (std::is_integral_v<T>) {
    return +value;
  } else {
    return (value);
  }
}

template <typename T, typename = void>
struct HasElementOperators : std::false_type {};

template <typename T>
struct HasElementOperators<
    T, std::void_t<decltype(std::declval<T>() + std::declval<T>()),
                   decltype(std::declval<T>() - std::declval<T>()),
                   decltype(std::declval<T>() * std::declval<T>()),
                   decltype(std::declval<T>() == std::declval<T>()),
                   decltype(std::declval<std::ostream&>() << std::declval<const T&>())>>
    : std::true_type {};

template <typename T>
constexpr bool isElementType = std::is_same_v<T, std::remove_cv_t<T>> &&
                               (std::is_arithmetic_v<T>
                                    ? !std::is_same_v<T, bool>
                                    : std::is_class_v<T> && HasElementOperators<T>::value);

// Keeps a parameter out of template argument deduction, so that the scalar of m
// + 1 converts to the element type of m instead of clashing with it.
template <typename T>
struct NonDeduced {
  using type = T;
};

}  // namespace matrix_detail

/// A dense matrix of T, addressed from 1, whose every operation but the
/// constructors is virtual.
///
/// Every operation reaches elements only through get/set and dimensions only
/// through getRows/getCols, asking for loop bounds again at every test. A
/// derived class that overrides element access therefore changes what every
/// operation reads and writes. When every matrix an operation touches is
/// exactly a Matrix, no override can see how it is called, and the operation
/// calls Matrix's own functions directly instead of through the vtable: the
/// same calls, in the same order, with the same checks.
///
/// Rows run 1..getRows() and columns 1..getCols(). Errors are MatrixException
/// with texts such as "get: OOB row"; allocation failure is std::bad_alloc.
/// Integral element arithmetic wraps. Elements start at zero. Operations that
/// return a matrix leave this matrix and their argument unchanged.
///
/// T is an arithmetic type other than bool, or a class type with +, -, *, ==
/// and operator<< whose value-initialised value is its zero and which converts
/// from 1.
template <typename T>
class Matrix {
  static_assert(matrix_detail::isElementType<T>,
                "Matrix<T>: T must be an arithmetic type other than bool, or a "
                "class type with "
                "+, -, *, == and operator<<, and neither const nor volatile");

 public:
  /// A 1 x 1 matrix holding 0.
  Matrix() : Matrix(1, 1) {}

  /// A rowCount x colCount matrix of zeros. Throws std::bad_array_new_length
  /// for a negative count or a count too large to address, std::bad_alloc when
  /// memory runs out.
  Matrix(int rowCount, int colCount)
      : rows(Count{rowCount}), cols(Count{colCount}), elements(allocate(rowCount, colCount)) {}

  /// A matrix with the given rows, as in Matrix<int>{{1, 2}, {3, 4}}; an empty
  /// list gives 0 x 0. Throws "Matrix: rows differ in length", allocating
  /// nothing, unless every row has the length of the first.
  Matrix(std::initializer_list<std::initializer_list<T>> values)
      : rows(Count{countOf(values.size())}),
        cols(Count{values.size() == 0 ? 0 : countOf(values.begin()->size())}),
        elements(allocate(shapeChecked(values), Matrix::getCols())) {
    std::size_t entry = 0;
    for (const auto& row : values) {
      for (const T& value : row) elements[entry++] = value;
    }
  }

  /// An independent copy of source as it presents itself: asks for its rows,
  /// then its columns, then reads it row by row through get.
  Matrix(const Matrix& source)
      : rows(Count{source.getRows()}),
        cols(Count{source.getCols()}),
        elements(allocate(Matrix::getRows(), Matrix::getCols())) {
    dispatch([&](auto access) { copyElements(access, source, elements.get()); }, source);
  }

  /// Releases the elements.
  virtual ~Matrix() = default;

  /// Makes this matrix an independent copy of source and returns it. Copies the
  /// source, then swaps with the copy through the virtual swap, so
  /// self-assignment keeps shape and values and a failed allocation leaves this
  /// matrix as it was.
  virtual Matrix& operator=(const Matrix& source) {
    Matrix copy(source);
    swap(copy);
    return *this;
  }

  /// Exchanges shape and values with other by copying elements through get/set
  /// and resizing both sides; no array changes hands. Swapping with itself
  /// keeps shape and values. Unlike a usual swap it can throw: it allocates,
  /// and get/set may be overridden.
  virtual void swap(Matrix& other) {  // NOLINT(bugprone-exception-escape)
    dispatch([&](auto access) { exchangeWith(access, other); }, *this, other);
  }

  /// The element at (row, col). Throws "get: OOB row" unless 1 <= row <=
  /// getRows() and row is within the stored row count, then "get: OOB column"
  /// unless 1 <= col <= the stored column count.
  virtual T get(int row, int col) const {
    checkPosition(row, col, "get: OOB row", "get: OOB column");
    return elements.get()[offset(row, col)];
  }

  /// Stores value at (row, col). Throws as get does, with "set: OOB row" and
  /// "set: OOB column"; a failed call changes nothing.
  virtual void set(int row, int col, T value) {
    checkPosition(row, col, "set: OOB row", "set: OOB column");
    elements.get()[offset(row, col)] = value;
  }

  /// The number of rows.
  virtual int getRows() const { return static_cast<int>(rows); }
  /// The number of columns.
  virtual int getCols() const { return static_cast<int>(cols); }

  /// A matrix of this shape with scalar added to every element. Throws no
  /// MatrixException.
  [[nodiscard]] virtual Matrix add(T scalar) const {
    return dispatch(
        [&](auto access) {
          const int resultRows = access.rows(*this);
          const int resultCols = access.cols(*this);
          return build(resultRows, resultCols, rowsOf(access, *this), colsOf(access, *this),
                       [&](int i, int j) MATRIX_INLINE_LAMBDA {
                         return matrix_detail::wrapped(access.get(*this, i, j), scalar,
                                                       std::plus<>{});
                       });
        },
        *this);
  }

  /// Exchanges rows row1 and row2. Throws "rowSwap: OOB row" for either row
  /// outside 1..getRows(), before anything is read or written.
  virtual void rowSwap(int row1, int row2) {
    dispatch(
        [&](auto access) {
          if (!hasRow(access, row1) || !hasRow(access, row2))
            matrix_detail::fail("rowSwap: OOB row");
          countUp(colsOf(access, *this), [&](int j) MATRIX_INLINE_LAMBDA {
            const T first = access.get(*this, row1, j);
            const T second = access.get(*this, row2, j);
            access.set(*this, row1, j, second);
            access.set(*this, row2, j, first);
          });
        },
        *this);
  }

  /// Multiplies every element of row by factor. Throws "rowMultiply: OOB row"
  /// unless 1 <= row <= getRows(), changing nothing.
  virtual void rowMultiply(int row, T factor) {
    dispatch(
        [&](auto access) {
          if (!hasRow(access, row)) matrix_detail::fail("rowMultiply: OOB row");
          countUp(colsOf(access, *this), [&](int j) MATRIX_INLINE_LAMBDA {
            const T value = access.get(*this, row, j);
            access.set(*this, row, j, matrix_detail::wrapped(value, factor, std::multiplies<>{}));
          });
        },
        *this);
  }

  /// Adds factor times row source to row target; both are read before the
  /// write, so rowAdd(r, r, f) scales row r by 1 + f. Throws "rowAdd: OOB row"
  /// for either row outside 1..getRows(), changing nothing.
  virtual void rowAdd(int target, int source, T factor) {
    dispatch(
        [&](auto access) {
          if (!hasRow(access, target) || !hasRow(access, source)) {
            matrix_detail::fail("rowAdd: OOB row");
          }
          countUp(colsOf(access, *this), [&](int j) MATRIX_INLINE_LAMBDA {
            const T targetValue = access.get(*this, target, j);
            const T sourceValue = access.get(*this, source, j);
            const T scaled = matrix_detail::wrapped(sourceValue, factor, std::multiplies<>{});
            access.set(*this, target, j,
                       matrix_detail::wrapped(targetValue, scaled, std::plus<>{}));
          });
        },
        *this);
  }

  /// True for the same shape and equal elements; stops at the first difference.
  /// Throws nothing of its own.
  [[nodiscard]] virtual bool equals(const Matrix& other) const {
    return dispatch(
        [&](auto access) {
          const int ownRows = access.rows(*this);
          const int otherRows = access.rows(other);
          if (ownRows != otherRows) return false;
          const int ownCols = access.cols(*this);
          const int otherCols = access.cols(other);
          if (ownCols != otherCols) return false;
          return eachPosition(rowsOf(access, *this), colsOf(access, *this),
                              [&](int i, int j) MATRIX_INLINE_LAMBDA {
                                const T own = access.get(*this, i, j);
                                const T theirs = access.get(other, i, j);
                                return own == theirs;
                              });
        },
        *this, other);
  }

  /// True when every element is 0, also for a matrix with no elements. Throws
  /// nothing of its own.
  [[nodiscard]] virtual bool isZero() const {
    return dispatch(
        [&](auto access) {
          return eachPosition(rowsOf(access, *this), colsOf(access, *this),
                              [&](int i, int j)
                                  MATRIX_INLINE_LAMBDA { return access.get(*this, i, j) == T{}; });
        },
        *this);
  }

  /// True for a square matrix with 1 at every diagonal position and 0
  /// everywhere else; the 0 x 0 matrix is the identity of size 0. Stops at the
  /// first element that decides. Throws nothing of its own.
  [[nodiscard]] virtual bool isIdentity() const {
    return dispatch(
        [&](auto access) {
          const int ownRows = access.rows(*this);
          const int ownCols = access.cols(*this);
          if (ownRows != ownCols) return false;
          return eachPosition(rowsOf(access, *this), colsOf(access, *this),
                              [&](int i, int j) MATRIX_INLINE_LAMBDA {
                                if (access.get(*this, i, j) == T{}) return i != j;
                                // A nonzero diagonal element is read again to tell 1 from other
                                // values.
                                return i == j && access.get(*this, i, j) == T(1);
                              });
        },
        *this);
  }

  /// The element-wise sum. Throws "add: incompatible matrices" unless the
  /// shapes match.
  [[nodiscard]] virtual Matrix add(const Matrix& other) const {
    return combine(other, "add: incompatible matrices", std::plus<>{});
  }

  /// The element-wise difference, this minus other. Throws "subtract:
  /// incompatible matrices" unless the shapes match.
  [[nodiscard]] virtual Matrix subtract(const Matrix& other) const {
    return combine(other, "subtract: incompatible matrices", std::minus<>{});
  }

  /// The getRows() x other.getCols() product, this on the left, by the naive
  /// i-j-k loop. Throws "multiply: incompatible matrices" unless getCols()
  /// equals other.getRows().
  [[nodiscard]] virtual Matrix multiply(const Matrix& other) const {
    return dispatch(
        [&](auto access) {
          const int innerCount = access.cols(*this);
          const int otherRows = access.rows(other);
          if (innerCount != otherRows) matrix_detail::fail("multiply: incompatible matrices");
          const int resultRows = access.rows(*this);
          const int resultCols = access.cols(other);
          return build(resultRows, resultCols, rowsOf(access, *this), colsOf(access, other),
                       [&](int i, int j)
                           MATRIX_INLINE_LAMBDA { return access.productAt(*this, other, i, j); });
        },
        *this, other);
  }

  /// The getCols() x getRows() matrix whose (i, j) is this matrix's (j, i).
  [[nodiscard]] virtual Matrix transpose() const {
    return dispatch(
        [&](auto access) {
          const int resultRows = access.cols(*this);
          const int resultCols = access.rows(*this);
          return build(resultRows, resultCols, colsOf(access, *this), rowsOf(access, *this),
                       [&](int i, int j) MATRIX_INLINE_LAMBDA { return access.get(*this, j, i); });
        },
        *this);
  }

  /// Writes toString() to os as one unformatted block and returns os. The
  /// stream's width, fill and base do not apply, and nothing is appended, not
  /// even a line break.
  virtual std::ostream& print(std::ostream& os) const {
    const std::string text = toString();
    os.write(text.data(), static_cast<std::streamsize>(text.size()));
    return os;
  }

  /// A bordered grid, each element right-aligned in a field of width 3 (wider
  /// values widen their line). Every line but the last border line ends in a
  /// line break, so a matrix with no rows gives the top border and one line
  /// break.
  virtual std::string toString() const {
    return dispatch([&](auto access) { return render(access); }, *this);
  }

  /// Gives the matrix a new shape with every element 0. The new array is
  /// allocated first, so on failure (std::bad_alloc, or
  /// std::bad_array_new_length for a bad shape) the matrix is unchanged.
  virtual void resize(int rowCount, int colCount) {
    std::unique_ptr<T[]> fresh = allocate(rowCount, colCount);
    rows = Count{rowCount};
    cols = Count{colCount};
    elements = std::move(fresh);
  }

 private:
  // How an operation calls the matrices it works on. Every algorithm is written
  // once over an access policy: VirtualCalls goes through the vtable, so
  // overrides decide; DirectCalls calls Matrix's own functions, which is what
  // the vtable reaches for an object that is exactly a Matrix, and lets the
  // compiler inline them.
  struct VirtualCalls {
    static int rows(const Matrix& m) { return m.getRows(); }
    static int cols(const Matrix& m) { return m.getCols(); }
    static T get(const Matrix& m, int row, int col) { return m.get(row, col); }
    static void set(Matrix& m, int row, int col, T value) { m.set(row, col, value); }
    static void resize(Matrix& m, int rowCount, int colCount) { m.resize(rowCount, colCount); }
    static T productAt(const Matrix& a, const Matrix& b, int i, int j) {
      return a.sumOfProducts(VirtualCalls{}, b, i, j, std::false_type{});
    }
  };

  struct DirectCalls {
    static int rows(const Matrix& m) { return m.Matrix::getRows(); }
    static int cols(const Matrix& m) { return m.Matrix::getCols(); }
    static T get(const Matrix& m, int row, int col) {
      return entry(m, row, col, "get: OOB row", "get: OOB column");
    }
    static void set(Matrix& m, int row, int col, T value) {
      entry(m, row, col, "set: OOB row", "set: OOB column") = value;
    }

    // The array pointer, like the counts, is read before the checks, so that
    // compilers can keep it out of the loop.
    static T& entry(const Matrix& m, int row, int col, const char* rowText, const char* colText) {
      T* const data = m.elements.get();
      m.checkStored(row, col, rowText, colText);
      return data[m.offset(row, col)];
    }
    static void resize(Matrix& m, int rowCount, int colCount) {
      m.Matrix::resize(rowCount, colCount);
    }

    // The operands' dimensions can have changed since multiply compared them
    // (the result was allocated in between), so the compiler cannot drop the
    // checks of the inner loop. Where a test of the stored counts shows that
    // every check passes, the same sum runs in a second instance, the tag
    // keeping the two apart, in which the compiler can see that; elsewhere it
    // runs with the checks as they come. The calls are the same either way.
    MATRIX_INLINE static T productAt(const Matrix& a, const Matrix& b, int i, int j) {
      const int innerCount = a.Matrix::getCols();
      if (i >= 1 && i <= a.Matrix::getRows() && j >= 1 && j <= b.Matrix::getCols() &&
          innerCount == b.Matrix::getRows() && innerCount < std::numeric_limits<int>::max()) {
        return a.sumOfProducts(DirectCalls{}, b, i, j, std::true_type{});
      }
      return a.sumOfProducts(DirectCalls{}, b, i, j, std::false_type{});
    }
  };

  // True when m is exactly a Matrix, not a derived class. Without RTTI nothing
  // can tell, and every call stays virtual.
  static bool isExact(const Matrix& m) noexcept {
#if defined(__cpp_rtti) || defined(__GXX_RTTI) || defined(_CPPRTTI)
    return typeid(m) == typeid(Matrix);
#else
    static_cast<void>(m);
    return false;
#endif
  }

  // Decides once, before anything else, how the operation calls the given
  // matrices.
  template <typename Operation, typename... Matrices>
  static decltype(auto) dispatch(Operation&& operation, const Matrices&... matrices) {
    if ((isExact(matrices) && ...)) return operation(DirectCalls{});
    return operation(VirtualCalls{});
  }

  // The checks of get and set. The row is tested against getRows(), as callers
  // see it, and then against the stored count, so that an override of getRows
  // alone cannot reach past the array; the column against the stored count,
  // which is what the storage formula uses.
  void checkPosition(int row, int col, const char* rowText, const char* colText) const {
    if (row < 1 || row > getRows() || row > Matrix::getRows()) matrix_detail::fail(rowText);
    if (col < 1 || col > Matrix::getCols()) matrix_detail::fail(colText);
  }

  // The same checks where getRows() is known to be the stored count. Both
  // counts are read before either test: a read after the first test runs
  // only when it passes, and compilers then keep it inside the loop.
  void checkStored(int row, int col, const char* rowText, const char* colText) const {
    const int storedRows = Matrix::getRows();
    const int storedCols = Matrix::getCols();
    if (row < 1 || row > storedRows) matrix_detail::fail(rowText);
    if (col < 1 || col > storedCols) matrix_detail::fail(colText);
  }

  template <typename Access>
  bool hasRow(Access access, int row) const {
    return row >= 1 && row <= access.rows(*this);
  }

  // Loop bounds, asked of m again at every test.
  template <typename Access>
  static auto rowsOf(Access access, const Matrix& m) {
    return [access, &m]() MATRIX_INLINE_LAMBDA { return access.rows(m); };
  }
  template <typename Access>
  static auto colsOf(Access access, const Matrix& m) {
    return [access, &m]() MATRIX_INLINE_LAMBDA { return access.cols(m); };
  }
  static auto fixed(int bound) {
    return [bound]() MATRIX_INLINE_LAMBDA { return bound; };
  }

  // The loop frame of every operation: k = 1, 2, ... while k <= bound(), asking
  // bound() before every step, the first included, and once more at the end.
  // After k = INT_MAX the test INT_MAX + 1 <= bound() fails for every bound, so
  // bound() is asked and the loop ends instead of overflowing k. The test is
  // written as k <= bound() so that compilers see the checks of get and set
  // against the same bound as already passed. A visit that returns bool can
  // stop the loop by returning false, and the frame then returns false.
  template <typename Bound, typename Visit>
  MATRIX_INLINE static bool countUp(Bound bound, Visit visit) {
    for (int k = 1; k <= bound(); ++k) {
      if constexpr (std::is_void_v<decltype(visit(k))>) {
        visit(k);
      } else if (!visit(k)) {
        return false;
      }
      if (k == std::numeric_limits<int>::max()) {
        static_cast<void>(bound());
        return true;
      }
    }
    return true;
  }

  // Every position in row-major order, rows outer, each bound asked before
  // every step.
  template <typename RowBound, typename ColBound, typename Visit>
  MATRIX_INLINE static bool eachPosition(RowBound rowBound, ColBound colBound, Visit visit) {
    return countUp(rowBound, [&](int i) MATRIX_INLINE_LAMBDA {
      return countUp(colBound, [&](int j) MATRIX_INLINE_LAMBDA { return visit(i, j); });
    });
  }

  // The frame of every operation that builds a matrix: a fresh rowCount x
  // colCount result, whose every position in the loop is written with
  // valueAt(i, j) and the checks of set.
  template <typename RowBound, typename ColBound, typename ValueAt>
  static Matrix build(int rowCount, int colCount, RowBound rowBound, ColBound colBound,
                      ValueAt valueAt) {
    return Matrix(rowCount, colCount, rowBound, colBound, valueAt);
  }

  // The result under construction is exactly a Matrix, so its set is written
  // out here instead of called; its array is fresh, and saying so lets the
  // compiler keep the operands' dimensions in registers across the stores
  // instead of reloading them.
  template <typename RowBound, typename ColBound, typename ValueAt>
  Matrix(int rowCount, int colCount, RowBound rowBound, ColBound colBound, ValueAt valueAt)
      : Matrix(rowCount, colCount) {
    fill(rowBound, colBound, valueAt, elements.get());
  }

  template <typename RowBound, typename ColBound, typename ValueAt>
  void fill(RowBound rowBound, ColBound colBound, ValueAt valueAt, T* __restrict target) {
    eachPosition(rowBound, colBound, [&](int i, int j) MATRIX_INLINE_LAMBDA {
      const T value = valueAt(i, j);
      checkStored(i, j, "set: OOB row", "set: OOB column");
      target[offset(i, j)] = value;
    });
  }

  // multiply's sum at (i, j): k = 1, 2, ... while k <= getCols(), A(i, k) read
  // before B(k, j). The tag only tells apart the instances of productAt.
  template <typename Access, typename Tag>
  MATRIX_INLINE T sumOfProducts(Access access, const Matrix& other, int i, int j, Tag) const {
    T sum{};
    countUp(colsOf(access, *this), [&](int k) MATRIX_INLINE_LAMBDA {
      const T left = access.get(*this, i, k);
      const T right = access.get(other, k, j);
      sum = matrix_detail::wrapped(sum, matrix_detail::wrapped(left, right, std::multiplies<>{}),
                                   std::plus<>{});
    });
    return sum;
  }

  // The shared frame of add and subtract: rows are compared before columns are
  // asked for, and this matrix's element is read before the other's.
  template <typename Operation>
  Matrix combine(const Matrix& other, const char* mismatchText, Operation operation) const {
    return dispatch(
        [&](auto access) {
          const int ownRows = access.rows(*this);
          const int otherRows = access.rows(other);
          if (ownRows != otherRows) matrix_detail::fail(mismatchText);
          const int ownCols = access.cols(*this);
          const int otherCols = access.cols(other);
          if (ownCols != otherCols) matrix_detail::fail(mismatchText);
          return build(ownRows, ownCols, rowsOf(access, *this), colsOf(access, *this),
                       [&](int i, int j) MATRIX_INLINE_LAMBDA {
                         const T own = access.get(*this, i, j);
                         const T theirs = access.get(other, i, j);
                         return matrix_detail::wrapped(own, theirs, operation);
                       });
        },
        *this, other);
  }

  // Under construction this object's own dimensions and storage are the only
  // ones there are. The array is fresh, so nothing else reaches it; saying so
  // lets the compiler keep the dimensions in registers instead of reloading
  // them after every store.
  template <typename Access>
  void copyElements(Access access, const Matrix& source, T* __restrict target) {
    eachPosition([this]() MATRIX_INLINE_LAMBDA { return Matrix::getRows(); },
                 [this]() MATRIX_INLINE_LAMBDA { return Matrix::getCols(); },
                 [&](int i, int j)
                     MATRIX_INLINE_LAMBDA { target[offset(i, j)] = access.get(source, i, j); });
  }

  template <typename Access>
  void exchangeWith(Access access, Matrix& other) {
    const int otherRows = access.rows(other);
    const int otherCols = access.cols(other);
    const std::unique_ptr<T[]> saved = allocate(otherRows, otherCols);
    eachPosition(fixed(otherRows), fixed(otherCols), [&](int i, int j) MATRIX_INLINE_LAMBDA {
      saved.get()[index(i, j, otherCols)] = access.get(other, i, j);
    });
    const int ownRows = access.rows(*this);
    const int ownCols = access.cols(*this);
    access.resize(other, ownRows, ownCols);
    eachPosition(rowsOf(access, *this), colsOf(access, *this),
                 [&](int i, int j)
                     MATRIX_INLINE_LAMBDA { access.set(other, i, j, access.get(*this, i, j)); });
    access.resize(*this, otherRows, otherCols);
    eachPosition(fixed(otherRows), fixed(otherCols), [&](int i, int j) MATRIX_INLINE_LAMBDA {
      access.set(*this, i, j, saved.get()[index(i, j, otherCols)]);
    });
  }

  template <typename Access>
  std::string render(Access access) const {
    std::ostringstream out;
    // Without this the stream would swallow an allocation failure and return a
    // cut-off text.
    out.exceptions(std::ios_base::badbit);
    // A fresh stream takes the global locale, which may group digits; the grid
    // never does.
    out.imbue(std::locale::classic());
    const auto border = [&] {
      out << '+';
      countUp(colsOf(access, *this), [&](int) { out << "---+"; });
    };
    border();
    out << '\n';
    countUp(rowsOf(access, *this), [&](int i) {
      // The break that ends the previous row's border, so that the last border
      // ends the text whatever the stored shape is.
      if (i > 1) out << '\n';
      out << '|';
      countUp(colsOf(access, *this), [&](int j) {
        out << std::setw(3) << matrix_detail::printable(access.get(*this, i, j)) << '|';
      });
      out << '\n';
      border();
    });
    return out.str();
  }

  // Refuses negative counts and counts whose byte size passes PTRDIFF_MAX, so
  // that no wrapped size ever reaches operator new.
  static std::unique_ptr<T[]> allocate(int rowCount, int colCount) {
    if (rowCount < 0 || colCount < 0) matrix_detail::failAllocation();
    const auto rowSize = static_cast<std::size_t>(rowCount);
    const auto colSize = static_cast<std::size_t>(colCount);
    constexpr std::size_t maxCount = static_cast<std::size_t>(PTRDIFF_MAX) / sizeof(T);
    if (colSize != 0 && rowSize > maxCount / colSize) matrix_detail::failAllocation();
    // An empty shape has no element to hold, so a view's 0 x 0 base part allocates nothing.
    if (rowSize == 0 || colSize == 0) return nullptr;
    return std::unique_ptr<T[]>(new T[rowSize * colSize]());
  }

  // A count of a literal's rows or columns; more than int can hold cannot be
  // allocated.
  static int countOf(std::size_t count) {
    if (count > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
      matrix_detail::failAllocation();
    }
    return static_cast<int>(count);
  }

  // The row count of a literal, once every row is known to have the first row's
  // length.
  int shapeChecked(std::initializer_list<std::initializer_list<T>> values) const {
    for (const auto& row : values) {
      if (row.size() != static_cast<std::size_t>(Matrix::getCols())) {
        matrix_detail::fail("Matrix: rows differ in length");
      }
    }
    return Matrix::getRows();
  }

  // Signed, so that the compiler may step through a row or a column instead of
  // multiplying at every position; positions that passed their checks never
  // overflow it.
  static std::ptrdiff_t index(int row, int col, int colCount) {
    return static_cast<std::ptrdiff_t>(row - 1) * colCount + (col - 1);
  }

  std::ptrdiff_t offset(int row, int col) const { return index(row, col, Matrix::getCols()); }

  // The shape is kept in a type that no element can have, so that compilers
  // know a store to an element leaves it unchanged: loops then keep their
  // bounds in registers instead of reading them again after every set.
  enum class Count : int {};
  Count rows;
  Count cols;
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
                                  const typename matrix_detail::NonDeduced<T>::type& scalar) {
  return m.add(scalar);
}

/// m.add(scalar), with the scalar on the left.
template <typename T>
[[nodiscard]] Matrix<T> operator+(const typename matrix_detail::NonDeduced<T>::type& scalar,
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
