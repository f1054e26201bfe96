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

// Out of line and marked cold so that the checks in hot loops stay a compare
// and a branch.
[[noreturn]] MATRIX_COLD_PATH inline void fail(const char* text) { throw MatrixException(text); }

// The same for a shape that cannot be allocated, so that the constructors stay
// small enough to inline.
[[noreturn]] MATRIX_COLD_PATH inline void failAllocation() { throw std::bad_array_new_length(); }

#undef MATRIX_COLD_PATH

// The loop frames below run their bodies as lambdas, nested up to four deep;
// compilers that stop inlining at some depth leave an element's work in a call
// of its own, with the loop's counts in memory and its checks untaken.
#if defined(__GNUC__) || defined(__clang__)
#define MATRIX_INLINE __attribute__((always_inline)) inline
#define MATRIX_INLINE_LAMBDA __attribute__((always_inline))
#else
#define MATRIX_INLINE inline
#define MATRIX_INLINE_LAMBDA
#endif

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

  // Whether a new array's elements are zeroed: those that a caller could read
  // before any write are; those the library writes whole first need not be.
  enum class Fill { zeroed, unset };

 public:
  /// A 1 x 1 matrix holding 0.
  Matrix() : Matrix(1, 1) {}

  /// A rowCount x colCount matrix of zeros. Throws std::bad_array_new_length
  /// for a negative count or a count too large to address, std::bad_alloc when
  /// memory runs out.
  Matrix(int rowCount, int colCount) : Matrix(rowCount, colCount, Fill::zeroed) {}

  /// A matrix with the given rows, as in Matrix<int>{{1, 2}, {3, 4}}; an empty
  /// list gives 0 x 0. Throws "Matrix: rows differ in length", allocating
  /// nothing, unless every row has the length of the first.
  Matrix(std::initializer_list<std::initializer_list<T>> values)
      : Matrix(rowsOfLiteral(values), values.size() == 0 ? 0 : countOf(values.begin()->size()),
               Fill::unset) {
    std::size_t entry = 0;
    for (const auto& row : values) {
      for (const T& value : row) elements.get()[entry++] = value;
    }
  }

  /// An independent copy of source as it presents itself: asks for its rows,
  /// then its columns, then reads it row by row through get.
  Matrix(const Matrix& source) : rows(0), cols(0) {
    dispatch([&](auto access) { copyFrom(access.read(source)); }, source);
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
    return elements.get()[index(row, col, cols)];
  }

  /// Stores value at (row, col). Throws as get does, with "set: OOB row" and
  /// "set: OOB column"; a failed call changes nothing.
  virtual void set(int row, int col, T value) {
    checkPosition(row, col, "set: OOB row", "set: OOB column");
    elements.get()[index(row, col, cols)] = value;
  }

  /// The number of rows.
  virtual int getRows() const { return rows; }
  /// The number of columns.
  virtual int getCols() const { return cols; }

  /// A matrix of this shape with scalar added to every element. Throws no
  /// MatrixException.
  [[nodiscard]] virtual Matrix add(T scalar) const {
    return dispatch(
        [&](auto access) {
          const auto own = access.read(*this);
          const int resultRows = own.rows();
          const int resultCols = own.cols();
          return build(access, resultRows, resultCols, own.rowBound(), own.colBound(),
                       [&](int i, int j) MATRIX_INLINE_LAMBDA {
                         return matrix_detail::wrapped(own.get(i, j), scalar, std::plus<>{});
                       });
        },
        *this);
  }

  /// Exchanges rows row1 and row2. Throws "rowSwap: OOB row" for either row
  /// outside 1..getRows(), before anything is read or written.
  virtual void rowSwap(int row1, int row2) {
    dispatch(
        [&](auto access) {
          const auto own = access.write(*this);
          if (!hasRow(own, row1) || !hasRow(own, row2)) matrix_detail::fail("rowSwap: OOB row");
          countUp(own.colBound(), [&](int j) MATRIX_INLINE_LAMBDA {
            const T first = own.get(row1, j);
            const T second = own.get(row2, j);
            own.set(row1, j, second);
            own.set(row2, j, first);
          });
        },
        *this);
  }

  /// Multiplies every element of row by factor. Throws "rowMultiply: OOB row"
  /// unless 1 <= row <= getRows(), changing nothing.
  virtual void rowMultiply(int row, T factor) {
    dispatch(
        [&](auto access) {
          const auto own = access.write(*this);
          if (!hasRow(own, row)) matrix_detail::fail("rowMultiply: OOB row");
          countUp(own.colBound(), [&](int j) MATRIX_INLINE_LAMBDA {
            const T value = own.get(row, j);
            own.set(row, j, matrix_detail::wrapped(value, factor, std::multiplies<>{}));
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
          const auto own = access.write(*this);
          if (!hasRow(own, target) || !hasRow(own, source)) matrix_detail::fail("rowAdd: OOB row");
          countUp(own.colBound(), [&](int j) MATRIX_INLINE_LAMBDA {
            const T targetValue = own.get(target, j);
            const T sourceValue = own.get(source, j);
            const T scaled = matrix_detail::wrapped(sourceValue, factor, std::multiplies<>{});
            own.set(target, j, matrix_detail::wrapped(targetValue, scaled, std::plus<>{}));
          });
        },
        *this);
  }

  /// True for the same shape and equal elements; stops at the first difference.
  /// Throws nothing of its own.
  [[nodiscard]] virtual bool equals(const Matrix& other) const {
    return dispatch(
        [&](auto access) {
          const auto own = access.read(*this);
          const auto theirs = access.read(other);
          const int ownRows = own.rows();
          const int otherRows = theirs.rows();
          if (ownRows != otherRows) return false;
          const int ownCols = own.cols();
          const int otherCols = theirs.cols();
          if (ownCols != otherCols) return false;
          return eachPosition(own.rowBound(), own.colBound(),
                              [&](int i, int j) MATRIX_INLINE_LAMBDA {
                                const T mine = own.get(i, j);
                                const T their = theirs.get(i, j);
                                return mine == their;
                              });
        },
        *this, other);
  }

  /// True when every element is 0, also for a matrix with no elements. Throws
  /// nothing of its own.
  [[nodiscard]] virtual bool isZero() const {
    return dispatch(
        [&](auto access) {
          const auto own = access.read(*this);
          return eachPosition(own.rowBound(), own.colBound(),
                              [&](int i, int j)
                                  MATRIX_INLINE_LAMBDA { return own.get(i, j) == T{}; });
        },
        *this);
  }

  /// True for a square matrix with 1 at every diagonal position and 0
  /// everywhere else; the 0 x 0 matrix is the identity of size 0. Stops at the
  /// first element that decides. Throws nothing of its own.
  [[nodiscard]] virtual bool isIdentity() const {
    return dispatch(
        [&](auto access) {
          const auto own = access.read(*this);
          const int ownRows = own.rows();
          const int ownCols = own.cols();
          if (ownRows != ownCols) return false;
          return eachPosition(own.rowBound(), own.colBound(),
                              [&](int i, int j) MATRIX_INLINE_LAMBDA {
                                if (own.get(i, j) == T{}) return i != j;
                                // A nonzero diagonal element is read again to tell 1 from other
                                // values.
                                return i == j && own.get(i, j) == T(1);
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
          const auto left = access.read(*this);
          const auto right = access.read(other);
          const int innerCount = left.cols();
          const int otherRows = right.rows();
          if (innerCount != otherRows) matrix_detail::fail("multiply: incompatible matrices");
          const int resultRows = left.rows();
          const int resultCols = right.cols();
          return build(access, resultRows, resultCols, left.rowBound(), right.colBound(),
                       [&](int i, int j) MATRIX_INLINE_LAMBDA {
                         T sum{};
                         countUp(left.colBound(), [&](int k) MATRIX_INLINE_LAMBDA {
                           const T a = left.get(i, k);
                           const T b = right.get(k, j);
                           sum = matrix_detail::wrapped(
                               sum, matrix_detail::wrapped(a, b, std::multiplies<>{}),
                               std::plus<>{});
                         });
                         return sum;
                       });
        },
        *this, other);
  }

  /// The getCols() x getRows() matrix whose (i, j) is this matrix's (j, i).
  [[nodiscard]] virtual Matrix transpose() const {
    return dispatch(
        [&](auto access) {
          const auto own = access.read(*this);
          const int resultRows = own.cols();
          const int resultCols = own.rows();
          return build(access, resultRows, resultCols, own.colBound(), own.rowBound(),
                       [&](int i, int j) MATRIX_INLINE_LAMBDA { return own.get(j, i); });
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
    return dispatch([&](auto access) { return render(access.read(*this)); }, *this);
  }

  /// Gives the matrix a new shape with every element 0. The new array is
  /// allocated first, so on failure (std::bad_alloc, or
  /// std::bad_array_new_length for a bad shape) the matrix is unchanged.
  virtual void resize(int rowCount, int colCount) { reshape(rowCount, colCount, Fill::zeroed); }

 private:
  Matrix(int rowCount, int colCount, Fill fill)
      : rows(rowCount), cols(colCount), elements(allocate(rowCount, colCount, fill)) {}

  // How an operation reaches a matrix. Every algorithm is written once over an
  // access policy, which hands out one of these per matrix.
  //
  // Calls asks the matrix itself, through the vtable, so overrides decide: a
  // loop bound is asked for again at every test.
  template <typename M>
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

  // Stored holds what Matrix's own functions would read of an exact Matrix:
  // its counts and its array, read once. Nothing but the operation itself can
  // change them, so every later fetch would return the same; swap takes a new
  // one after each resize. It makes no checks: every operation loops over the
  // counts of the matrices it reaches, after its own shape checks, so on this
  // path the checks of get and set would all pass.
  template <typename Element>
  struct Stored {
    int rows() const { return rowCount; }
    int cols() const { return colCount; }
    int rowBound() const { return rowCount; }
    int colBound() const { return colCount; }
    T get(int row, int col) const { return data[index(row, col, colCount)]; }
    void set(int row, int col, T value) const { data[index(row, col, colCount)] = value; }

    int rowCount;
    int colCount;
    Element* data;
  };

  // A result under construction where loop bounds come from overrides, which
  // may run past its shape: set makes the checks of Matrix's own set.
  struct Checked : Stored<T> {
    void set(int row, int col, T value) const {
      if (row < 1 || row > this->rowCount) matrix_detail::fail("set: OOB row");
      if (col < 1 || col > this->colCount) matrix_detail::fail("set: OOB column");
      Stored<T>::set(row, col, value);
    }
  };

  struct VirtualCalls {
    static Calls<const Matrix> read(const Matrix& m) { return Calls<const Matrix>(m); }
    static Calls<Matrix> write(Matrix& m) { return Calls<Matrix>(m); }
    // The new elements are read only after they are written, but an override
    // of resize decides for itself.
    static Calls<Matrix> resize(Matrix& m, int rowCount, int colCount, Fill /*fill*/) {
      m.resize(rowCount, colCount);
      return Calls<Matrix>(m);
    }
    static Checked result(Matrix& m) { return {{m.rows, m.cols, m.elements.get()}}; }
  };

  struct DirectCalls {
    static Stored<const T> read(const Matrix& m) { return {m.rows, m.cols, m.elements.get()}; }
    static Stored<T> write(Matrix& m) { return {m.rows, m.cols, m.elements.get()}; }
    static Stored<T> resize(Matrix& m, int rowCount, int colCount, Fill fill) {
      m.reshape(rowCount, colCount, fill);
      return {rowCount, colCount, m.elements.get()};
    }
    static Stored<T> result(Matrix& m) { return write(m); }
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

  // Decides once, before anything else, how the operation reaches the given
  // matrices: when all are exactly a Matrix, no override can observe the
  // difference.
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
    if (row < 1 || row > getRows() || row > rows) matrix_detail::fail(rowText);
    if (col < 1 || col > cols) matrix_detail::fail(colText);
  }

  template <typename Access>
  static bool hasRow(const Access& matrix, int row) {
    return row >= 1 && row <= matrix.rows();
  }

  // The loop frame of every operation: k = 1, 2, ... while k <= bound(), asking
  // bound() before every step, the first included, and once more at the end.
  // After k = INT_MAX the test INT_MAX + 1 <= bound() fails for every bound, so
  // bound() is asked and the loop ends instead of overflowing k. A visit that
  // returns bool can stop the loop by returning false, and the frame then
  // returns false.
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

  // The same over a bound known in advance, which no visit can change.
  // Counting from 0 below it, a bound of INT_MAX needs no stop of its own, and
  // the loop has one exit, which lets compilers vectorise it.
  template <typename Visit>
  MATRIX_INLINE static bool countUp(int bound, Visit visit) {
    for (int k = 0; k < bound; ++k) {
      if constexpr (std::is_void_v<decltype(visit(k + 1))>) {
        visit(k + 1);
      } else if (!visit(k + 1)) {
        return false;
      }
    }
    return true;
  }

  // Every position in row-major order, rows outer.
  template <typename RowBound, typename ColBound, typename Visit>
  MATRIX_INLINE static bool eachPosition(RowBound rowBound, ColBound colBound, Visit visit) {
    return countUp(rowBound, [&](int i) MATRIX_INLINE_LAMBDA {
      return countUp(colBound, [&](int j) MATRIX_INLINE_LAMBDA { return visit(i, j); });
    });
  }

  // The frame of every operation that builds a matrix: a fresh rowCount x
  // colCount result, whose every position in the loop is written with
  // valueAt(i, j). The result is exactly a Matrix, so its set is Matrix's own.
  template <typename Access, typename RowBound, typename ColBound, typename ValueAt>
  MATRIX_INLINE static Matrix build(Access access, int rowCount, int colCount, RowBound rowBound,
                                    ColBound colBound, ValueAt valueAt) {
    Matrix result(rowCount, colCount, Fill::unset);
    const auto target = access.result(result);
    eachPosition(rowBound, colBound, [&](int i, int j) MATRIX_INLINE_LAMBDA {
      const T value = valueAt(i, j);
      target.set(i, j, value);
    });
    return result;
  }

  // The shared frame of add and subtract: rows are compared before columns are
  // asked for, and this matrix's element is read before the other's.
  template <typename Operation>
  Matrix combine(const Matrix& other, const char* mismatchText, Operation operation) const {
    return dispatch(
        [&](auto access) {
          const auto own = access.read(*this);
          const auto theirs = access.read(other);
          const int ownRows = own.rows();
          const int otherRows = theirs.rows();
          if (ownRows != otherRows) matrix_detail::fail(mismatchText);
          const int ownCols = own.cols();
          const int otherCols = theirs.cols();
          if (ownCols != otherCols) matrix_detail::fail(mismatchText);
          return build(access, ownRows, ownCols, own.rowBound(), own.colBound(),
                       [&](int i, int j) MATRIX_INLINE_LAMBDA {
                         const T mine = own.get(i, j);
                         const T their = theirs.get(i, j);
                         return matrix_detail::wrapped(mine, their, operation);
                       });
        },
        *this, other);
  }

  // The body of the copy constructor. The matrix under construction is
  // exactly a Matrix, and its whole array is written here.
  template <typename Source>
  void copyFrom(Source source) {
    const int rowCount = source.rows();
    const int colCount = source.cols();
    elements = allocate(rowCount, colCount, Fill::unset);
    rows = rowCount;
    cols = colCount;
    const Stored<T> target{rowCount, colCount, elements.get()};
    eachPosition(rowCount, colCount,
                 [&](int i, int j) MATRIX_INLINE_LAMBDA { target.set(i, j, source.get(i, j)); });
  }

  // swap's steps: the other matrix's values are saved, it takes this matrix's
  // shape and values, then this matrix takes the saved ones. Every array that a
  // resize makes here is written whole before it is read, except in a swap
  // with itself, where the values are copied out of the fresh array.
  template <typename Access>
  void exchangeWith(Access access, Matrix& other) {
    auto theirs = access.write(other);
    const int otherRows = theirs.rows();
    const int otherCols = theirs.cols();
    const std::unique_ptr<T[]> saved = allocate(otherRows, otherCols, Fill::unset);
    eachPosition(otherRows, otherCols, [&](int i, int j) MATRIX_INLINE_LAMBDA {
      saved.get()[index(i, j, otherCols)] = theirs.get(i, j);
    });
    auto own = access.write(*this);
    const int ownRows = own.rows();
    const int ownCols = own.cols();
    const bool self = &other == this;
    theirs = access.resize(other, ownRows, ownCols, self ? Fill::zeroed : Fill::unset);
    if (self) own = theirs;
    eachPosition(own.rowBound(), own.colBound(),
                 [&](int i, int j) MATRIX_INLINE_LAMBDA { theirs.set(i, j, own.get(i, j)); });
    own = access.resize(*this, otherRows, otherCols, Fill::unset);
    eachPosition(otherRows, otherCols, [&](int i, int j) MATRIX_INLINE_LAMBDA {
      own.set(i, j, saved.get()[index(i, j, otherCols)]);
    });
  }

  template <typename Access>
  static std::string render(Access matrix) {
    std::ostringstream out;
    // Without this the stream would swallow an allocation failure and return a
    // cut-off text.
    out.exceptions(std::ios_base::badbit);
    // A fresh stream takes the global locale, which may group digits; the grid
    // never does.
    out.imbue(std::locale::classic());
    const auto border = [&] {
      out << '+';
      countUp(matrix.colBound(), [&](int) { out << "---+"; });
    };
    border();
    out << '\n';
    countUp(matrix.rowBound(), [&](int i) {
      // The break that ends the previous row's border, so that the last border
      // ends the text whatever the stored shape is.
      if (i > 1) out << '\n';
      out << '|';
      countUp(matrix.colBound(), [&](int j) {
        out << std::setw(3) << matrix_detail::printable(matrix.get(i, j)) << '|';
      });
      out << '\n';
      border();
    });
    return out.str();
  }

  // The new array comes first, so that a failed allocation changes nothing.
  void reshape(int rowCount, int colCount, Fill fill) {
    std::unique_ptr<T[]> fresh = allocate(rowCount, colCount, fill);
    rows = rowCount;
    cols = colCount;
    elements = std::move(fresh);
  }

  // Refuses negative counts and counts whose byte size passes PTRDIFF_MAX, so
  // that no wrapped size ever reaches operator new. Class elements are always
  // value-initialised, so that no constructor is skipped.
  static std::unique_ptr<T[]> allocate(int rowCount, int colCount, Fill fill) {
    if (rowCount < 0 || colCount < 0) matrix_detail::failAllocation();
    const auto rowSize = static_cast<std::size_t>(rowCount);
    const auto colSize = static_cast<std::size_t>(colCount);
    constexpr std::size_t maxCount = static_cast<std::size_t>(PTRDIFF_MAX) / sizeof(T);
    if (colSize != 0 && rowSize > maxCount / colSize) matrix_detail::failAllocation();
    // An empty shape has no element to hold, so a view's 0 x 0 base part allocates nothing.
    if (rowSize == 0 || colSize == 0) return nullptr;
    if (std::is_arithmetic_v<T> && fill == Fill::unset) {
      return std::unique_ptr<T[]>(new T[rowSize * colSize]);
    }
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

  // The row count of a literal, once every row is known to have the first
  // row's length.
  static int rowsOfLiteral(std::initializer_list<std::initializer_list<T>> values) {
    for (const auto& row : values) {
      if (row.size() != values.begin()->size())
        matrix_detail::fail("Matrix: rows differ in length");
    }
    return countOf(values.size());
  }

  // Signed, so that the compiler may step through a row or a column instead of
  // multiplying at every position; positions that passed their checks never
  // overflow it.
  static std::ptrdiff_t index(int row, int col, int colCount) {
    return static_cast<std::ptrdiff_t>(row - 1) * colCount + (col - 1);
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
