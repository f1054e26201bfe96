/// @file
/// How an operation of the matrix library reaches the matrices it works on. Do not include this
/// file directly: include <matrix/Matrix.h>.
// IWYU pragma: private, include <matrix/Matrix.h>
#pragma once

#include <cstddef>
#include <optional>
#include <type_traits>
#include <utility>

#include "config.h"
#include "errors.h"
#include "loops.h"
#include "storage.h"

template <typename T>
class Matrix;
namespace matrix::views {
template <typename T>
class TransposedView;
template <typename T>
class BlockView;
template <typename T>
class ReadOnlyTransposedView;
template <typename T>
class ReadOnlyBlockView;
}  // namespace matrix::views

namespace matrix::detail {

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
// the same. No checks: every operation loops over the counts of the matrices it reaches, after
// its own shape checks, so on this path the checks of get and set would all pass.
template <typename T, typename Element>
struct Stored {
  int rows() const { return rowCount; }
  int cols() const { return colCount; }
  int rowBound() const { return rowCount; }
  int colBound() const { return colCount; }
  // entryIndex written out: even inlined, its parameters cost an unoptimised build a store and a
  // load each at every element.
  MATRIX_ALWAYS_INLINE T get(int row, int col) const {
    return data[static_cast<std::ptrdiff_t>(row - 1) * colCount + (col - 1)];
  }
  MATRIX_ALWAYS_INLINE void set(int row, int col, T value) const {
    data[static_cast<std::ptrdiff_t>(row - 1) * colCount + (col - 1)] = value;
  }

  int rowCount;
  int colCount;
  Element* data;
};

// The same for a matrix reached as a strided array, as the library's views of exact matrices
// are: (row, col) is entry (row - 1) x rowStep + (col - 1) x colStep from the (1, 1) element.
template <typename T, typename Element>
struct Strided {
  int rows() const { return rowCount; }
  int cols() const { return colCount; }
  int rowBound() const { return rowCount; }
  int colBound() const { return colCount; }
  T get(int row, int col) const { return origin[offset(row, col)]; }
  void set(int row, int col, T value) const { origin[offset(row, col)] = value; }

  std::ptrdiff_t offset(int row, int col) const {
    return static_cast<std::ptrdiff_t>(row - 1) * rowStep +
           static_cast<std::ptrdiff_t>(col - 1) * colStep;
  }

  int rowCount;
  int colCount;
  Element* origin;
  std::ptrdiff_t rowStep;
  std::ptrdiff_t colStep;
};

// A result under construction whose loop bounds come from overrides, which may run past its
// shape: set makes the checks of Matrix's own set.
template <typename T>
struct Checked : Stored<T, T> {
  void set(int row, int col, T value) const {
    detail::requirePosition(row, col, this->rowCount, this->colCount, setTexts);
    Stored<T, T>::set(row, col, value);
  }
};

// The access policies. Each hands out a handle per operand (read, write); its Builder makes a
// result (newResult) and the handle through which it is written (result): Matrix's private
// constructor lets it skip the zeroing where every element is written before anyone can read it.

template <typename T>
struct VirtualAccess {
  static Calls<T, const Matrix<T>> read(const Matrix<T>& m) { return Calls<T, const Matrix<T>>(m); }
  static Calls<T, Matrix<T>> write(Matrix<T>& m) { return Calls<T, Matrix<T>>(m); }
  // Overridden bounds may drop during the loop and leave positions unvisited, so a result
  // starts zeroed and never shows what its memory held before.
  static Matrix<T> newResult(int rowCount, int colCount) {
    return Matrix<T>(Fill::zeroed, rowCount, colCount);
  }
  static Checked<T> result(Matrix<T>& m) { return {{m.rows, m.cols, m.elements.get()}}; }
  template <typename R>
  using Builder = VirtualAccess<R>;
};

template <typename T>
struct DirectAccess {
  static Stored<T, const T> read(const Matrix<T>& m) { return {m.rows, m.cols, m.elements.get()}; }
  static Stored<T, T> write(Matrix<T>& m) { return {m.rows, m.cols, m.elements.get()}; }
  // The loops run over the result's own counts, so every element is written.
  static Matrix<T> newResult(int rowCount, int colCount) {
    return Matrix<T>(Fill::unset, rowCount, colCount);
  }
  static Stored<T, T> result(Matrix<T>& m) { return write(m); }
  template <typename R>
  using Builder = DirectAccess<R>;
};

// What an operation can tell of a matrix without asking it anything: that it is exactly a
// Matrix<T>, exactly one of the library's views, or something else (a user's class, or any class
// without RTTI), whose overrides must then be asked.
enum class Kind {
  matrix,
  transposedView,
  blockView,
  readOnlyTransposedView,
  readOnlyBlockView,
  other
};

// Defined with the views, whose types it needs.
template <typename T>
Kind kindOf(const Matrix<T>& m) noexcept;

// The library's views of exact matrices, any number deep, reached as strided arrays: no user
// code can run there either. Only for reading and writing elements in place; an operation that
// reshapes a matrix (swap) takes the calls instead.
template <typename T>
struct StridedAccess {
  // m as a strided array, or nothing when m is not exactly a Matrix<T> or one of the library's
  // views of one (an override could tell how it is reached), when a writable view looks through
  // a read-only one, or when a block lies outside the matrix it views. Defined with the
  // views.
  static std::optional<Strided<T, T>> resolve(const Matrix<T>& m);

  // Whether writing m meets one of the library's read-only views: m is one, or one of the
  // library's writable views of one, any number deep. False for anything else, a user's class or
  // any class without RTTI, whose set alone can tell. Asks m nothing. Defined with the views.
  static bool writesReadOnlyView(const Matrix<T>& m) noexcept;

  // No operation reaches more matrices than this.
  static constexpr std::size_t maxOperands = 2;

  // Resolves every matrix once, at the start of an operation, from the kinds already found, and
  // tells whether all were. The first is resolved as written when firstWritten: a read-only view
  // there must refuse.
  template <typename... Matrices>
  bool resolveAll(bool firstWritten, const Kind* kinds, const Matrices&... matrices) {
    static_assert(sizeof...(Matrices) <= maxOperands, "an operation has at most two operands");
    std::size_t slot = 0;
    const auto take = [&](const Matrix<T>& m) {
      operands[slot] = &m;
      const bool found = resolve(m, kinds[slot], slot == 0 && firstWritten, handles[slot]);
      ++slot;
      return found;
    };
    return (take(matrices) && ...);
  }

  Strided<T, const T> read(const Matrix<T>& m) const {
    const Strided<T, T> found = handleOf(m);
    return {found.rowCount, found.colCount, found.origin, found.rowStep, found.colStep};
  }
  Strided<T, T> write(Matrix<T>& m) const { return handleOf(m); }
  template <typename R>
  using Builder = DirectAccess<R>;

 private:
  // Writes m's handle into found; false when m does not resolve.
  static bool resolve(const Matrix<T>& m, Kind kind, bool underWritableView, Strided<T, T>& found);

  Strided<T, T> handleOf(const Matrix<T>& m) const {
    for (std::size_t slot = 0; slot < maxOperands; ++slot) {
      if (operands[slot] == &m) return handles[slot];
    }
    return *resolve(m);
  }

  const Matrix<T>* operands[maxOperands] = {};
  Strided<T, T> handles[maxOperands] = {};
};

// Matrix's own functions on an exact Matrix, without the vtable, which would call the same ones:
// for operations that run user code inside their loops (a function given to transform or
// forEach), which may resize the matrix or write it. Every count and the array are read anew at
// every step, and every position is checked, as get checks it; results are made as on the
// virtual path, since the bounds may change under the loop.
template <typename T>
struct GuardedAccess {
  class Own {
   public:
    explicit Own(const Matrix<T>& m) : matrix(&m) {}
    int rows() const { return matrix->rows; }
    int cols() const { return matrix->cols; }
    auto rowBound() const {
      return [m = matrix] { return m->rows; };
    }
    auto colBound() const {
      return [m = matrix] { return m->cols; };
    }
    T get(int row, int col) const {
      detail::requirePosition(row, col, matrix->rows, matrix->cols, getTexts);
      return matrix->elements.get()[detail::entryIndex(row, col, matrix->cols)];
    }

   private:
    const Matrix<T>* matrix;
  };

  static Own read(const Matrix<T>& m) { return Own(m); }
  template <typename R>
  using Builder = VirtualAccess<R>;
};

// Decides once, before anything else, how an operation reaches the given matrices: directly,
// through their arrays, when no user code can run during it, that is when every matrix is exactly
// a Matrix<T> or one of the library's views of such matrices, and the element types involved (T,
// and Produced for a conversion) are arithmetic.
// A class element's operators and conversions are user code, which could resize a matrix under
// the loop. Otherwise every call goes through the vtable.
// The strided body, out of line: inlined beside the other two it made operations too large for
// g++ to inline into their callers, where it devirtualises a subclass whose type it can see.
template <typename T, typename Operation>
MATRIX_NOINLINE decltype(auto) runStrided(Operation& operation, const StridedAccess<T>& strided) {
  return operation(strided);
}

template <typename T, typename Produced, bool firstWritten, typename Operation,
          typename... Matrices>
decltype(auto) dispatchOn(Operation&& operation, const Matrices&... matrices) {
  constexpr bool arithmeticElements = std::is_arithmetic_v<T> && std::is_arithmetic_v<Produced>;
  if (arithmeticElements) {
    const Kind kinds[] = {detail::kindOf<T>(matrices)...};
    bool allExact = true;
    for (const Kind kind : kinds) allExact = allExact && kind == Kind::matrix;
    if (allExact) return operation(DirectAccess<T>{});
    if constexpr (sizeof...(Matrices) <= StridedAccess<T>::maxOperands) {
      StridedAccess<T> strided;
      if (strided.resolveAll(firstWritten, kinds, matrices...)) {
        return detail::runStrided<T>(operation, strided);
      }
    }
  }
  return operation(VirtualAccess<T>{});
}

template <typename T, typename Produced = T, typename Operation, typename... Matrices>
decltype(auto) dispatch(Operation&& operation, const Matrices&... matrices) {
  return detail::dispatchOn<T, Produced, false>(std::forward<Operation>(operation), matrices...);
}

// The same for an operation that writes its first matrix, which is therefore never reached
// through a read-only view.
template <typename T, typename Operation, typename... Matrices>
decltype(auto) dispatchWriting(Operation&& operation, const Matrices&... matrices) {
  return detail::dispatchOn<T, T, true>(std::forward<Operation>(operation), matrices...);
}

// A matrix's row and column count.
struct Shape {
  int rows;
  int cols;
};

// The shape that two handles' matrices share, or none: the rows first, the columns only when the
// rows agree. Each count is read into a variable of its own, because an override sees the order
// of the calls and the two sides of == may be evaluated in either order.
template <typename Left, typename Right>
std::optional<Shape> commonShape(const Left& left, const Right& right) {
  const int leftRows = left.rows();
  const int rightRows = right.rows();
  if (leftRows != rightRows) return std::nullopt;
  const int leftCols = left.cols();
  const int rightCols = right.cols();
  if (leftCols != rightCols) return std::nullopt;
  return Shape{leftRows, leftCols};
}

// How an operation that runs user code inside its loops (a function given to transform or
// forEach) reaches the given matrices: exact ones through GuardedAccess, anything else through
// the calls.
template <typename T, typename Operation, typename... Matrices>
decltype(auto) dispatchAroundUserCode(Operation&& operation, const Matrices&... matrices) {
  if (((detail::kindOf<T>(matrices) == Kind::matrix) && ...)) return operation(GuardedAccess<T>{});
  return operation(VirtualAccess<T>{});
}

// A loop bound of a walk that runs the caller's code (transform, forEach), which may resize the
// matrix under the loop: each answer must equal shape, or, while shape holds none, the first
// answer, which it then keeps. Another answer throws text, so nothing more is read. The answer
// is the one the loop asks for anyway, so a walk whose shape stays makes no call of its own.
template <typename Bound>
MATRIX_ALWAYS_INLINE auto steadyBound(Bound bound, std::optional<int>& shape, const char* text) {
  return [bound, &shape, text]() MATRIX_INLINE_LAMBDA {
    const int count = bound();
    if (!shape) {
      shape = count;
    } else if (count != *shape) {
      detail::fail(text);
    }
    return count;
  };
}

// The frame of every operation that builds a matrix: a fresh rowCount x colCount result of T,
// whose every position in the loop is written with valueAt(i, j). The result is exactly a
// Matrix, so its set is Matrix's own.
template <typename T, typename Access, typename RowBound, typename ColBound, typename ValueAt>
MATRIX_ALWAYS_INLINE Matrix<T> build(Access /*access*/, int rowCount, int colCount,
                                     RowBound rowBound, ColBound colBound, ValueAt valueAt) {
  using Builder = typename Access::template Builder<T>;
  Matrix<T> result = Builder::newResult(rowCount, colCount);
  const auto target = Builder::result(result);
  detail::eachPosition(rowBound, colBound, [&](int i, int j) MATRIX_INLINE_LAMBDA {
    const T value = valueAt(i, j);
    target.set(i, j, value);
  });
  return result;
}

}  // namespace matrix::detail
