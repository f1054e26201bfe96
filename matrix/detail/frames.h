/// @file
/// The frames of the matrix library's operations: the loops, and the frames built on them that
/// make a result, compare shapes and watch bounds. Do not include this file directly:
/// include <matrix/Matrix.h>.
// IWYU pragma: private, include <matrix/Matrix.h>
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <type_traits>

#include "config.h"
#include "dispatch.h"
#include "elements.h"
#include "errors.h"

template <typename T>
class Matrix;

namespace matrix::detail {

// The frame of a loop whose bound may change, as an override's may: k = 1, 2, ... while
// k <= bound(), asking bound() before every step, the first included, and once more at the
// end. The test is done < bound() on the steps done so far, k - 1: after k = INT_MAX it fails
// for every bound, so the loop ends there with no test of its own and k never overflows.
//
// A visit that returns bool stops its loop by returning false; the frame then returns false.
// The frames call their visits through a reference: g++, inlining a visit at -O0, then keeps
// the closure's address, and a debugger shows what the visit captured.
template <typename Bound, typename Visit>
MATRIX_ALWAYS_INLINE bool countUp(Bound bound, Visit visit) {
  Visit& each = visit;
  for (int done = 0; done < bound();) {
    const int k = ++done;
    if constexpr (std::is_void_v<decltype(each(k))>) {
      each(k);
    } else if (!each(k)) {
      return false;
    }
  }
  return true;
}

// The same over a bound known in advance, which no visit can change. Counting from 0 below it,
// a bound of INT_MAX needs no stop of its own, and the loop has one exit, which lets compilers
// vectorise it.
template <typename Visit>
MATRIX_ALWAYS_INLINE bool countUp(int bound, Visit visit) {
  Visit& each = visit;
  if constexpr (std::is_void_v<decltype(each(1))>) {
    for (int k = 0; k < bound; ++k) each(k + 1);
  } else {
    for (int k = 0; k < bound; ++k) {
      if (!each(k + 1)) return false;
    }
  }
  return true;
}

// The same loop for a visit whose handles all step by 1 along it when unitSteps (see
// contiguous), in a copy of its own for that case. Here rather than through contiguous, so that
// a debugger finds the visit called from the frame around the loop, as from the loop above.
template <typename Visit>
MATRIX_ALWAYS_INLINE void countUp(int bound, Visit visit, bool unitSteps) {
  Visit& each = visit;
  if (unitSteps) {
    for (int k = 0; k < bound; ++k) each(k + 1);
  } else {
    for (int k = 0; k < bound; ++k) each(k + 1);
  }
}

// A bound that may change is asked anew, on the calls' path, where no step is known: the loop
// of the first countUp, written out again rather than called, for the same debugger.
template <typename Bound, typename Visit>
MATRIX_ALWAYS_INLINE void countUp(Bound bound, Visit visit, bool /*unitSteps*/) {
  Visit& each = visit;
  for (int done = 0; done < bound();) each(++done);
}

// Every position of a rowCount x colCount shape in row-major order, rows outer, as two plain
// loops: one exit for a visit that stops, which keeps compilers from working out afterwards
// which loop it left.
template <typename Visit>
MATRIX_ALWAYS_INLINE bool eachPosition(int rowCount, int colCount, Visit visit) {
  Visit& each = visit;
  if constexpr (std::is_void_v<decltype(each(1, 1))>) {
    for (int i = 0; i < rowCount; ++i) {
      for (int j = 0; j < colCount; ++j) each(i + 1, j + 1);
    }
  } else {
    // The inner loop tested at its end: g++ does not turn a loop with a second exit that way
    // by itself, and pays a jump per element for it.
    if (colCount <= 0) return true;
    for (int i = 0; i < rowCount; ++i) {
      int j = 0;
      do {
        if (!each(i + 1, j + 1)) return false;
      } while (++j < colCount);
    }
  }
  return true;
}

// Every position in row-major order, rows outer, with bounds that may change.
template <typename RowBound, typename ColBound, typename Visit>
MATRIX_ALWAYS_INLINE bool eachPosition(RowBound rowBound, ColBound colBound, Visit visit) {
  return detail::countUp(rowBound, [&](int i) MATRIX_INLINE_LAMBDA {
    return detail::countUp(colBound, [&](int j) MATRIX_INLINE_LAMBDA { return visit(i, j); });
  });
}

template <typename Handle>
constexpr bool isStridedHandle = false;
template <typename T, typename Element>
constexpr bool isStridedHandle<StridedHandle<T, Element>> = true;

// Whether the handles are all strided and each given step of theirs is 1: a loop along those
// steps walks every handle's entries one after another. countUp and build take the answer for
// a loop of their own, contiguous for a whole loop it runs.
template <Step... steps, typename... Handles>
MATRIX_ALWAYS_INLINE bool unitSteps(const Handles&... handles) {
  static_assert(sizeof...(steps) == sizeof...(Handles), "one step for each handle");
  if constexpr ((isStridedHandle<Handles> && ...)) {
    return (handles.template isUnit<steps>() && ...);
  } else {
    return false;
  }
}

// Runs loop, whose inner loop runs along the given step of each handle (Step::col along a row,
// Step::row down a column). On the strided path it is called in one of two places: where each of
// those steps is 1, and otherwise. In the first the compilers know that the steps are 1, as they
// know an exact matrix's column step, and compile the pointer walk of a user's loop, which they
// vectorise. Both run the same loop with the same steps, so what is read and written, and in
// which order, cannot differ. Every chain of the library's views over a row-major array has one
// step equal to 1: the column step after an even number of transposes, the row step after an odd
// number. The other paths call loop once.
template <Step... steps, typename Loop, typename... Handles>
MATRIX_ALWAYS_INLINE decltype(auto) contiguous(Loop loop, const Handles&... handles) {
  if constexpr ((isStridedHandle<Handles> && ...)) {
    if (detail::unitSteps<steps...>(handles...)) return loop();
  }
  return loop();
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
                                     RowBound rowBound, ColBound colBound, ValueAt valueAt,
                                     bool unitSteps = false) {
  using Builder = typename Access::template Builder<T>;
  Matrix<T> result = Builder::makeResult(rowCount, colCount);
  const auto target = Builder::resultHandle(result);
  const auto visit = [&](int i, int j) MATRIX_INLINE_LAMBDA {
    const T value = valueAt(i, j);
    target.set(i, j, value);
  };
  // Operands that step by 1 along a row (unitSteps, see contiguous) take the same loop in a
  // copy of its own: only the loop is copied, which costs less to compile than the whole frame.
  if constexpr (std::is_same_v<RowBound, int> && std::is_same_v<ColBound, int>) {
    if (unitSteps) {
      // Written out: through a call of eachPosition, as below, clang no longer compiles this
      // copy as a pointer walk (bench/views.sh, BlockSum).
      for (int i = 0; i < rowBound; ++i) {
        for (int j = 0; j < colBound; ++j) visit(i + 1, j + 1);
      }
      return result;
    }
  }
  detail::eachPosition(rowBound, colBound, visit);
  return result;
}

// A matrix of m's shape whose (i, j) is valueOf(m(i, j)): m's rows, then its columns, then each
// element read through get, through the frame of the member operations.
template <typename T, typename ValueOf>
MATRIX_ALWAYS_INLINE Matrix<T> mapElements(const Matrix<T>& m, ValueOf valueOf) {
  return detail::dispatch<T>(
      [&](auto access) {
        const auto own = access.read(m);
        const int rowCount = own.rows();
        const int colCount = own.cols();
        return detail::build<T>(access, rowCount, colCount, own.rowBound(), own.colBound(),
                                [&](int i, int j)
                                    MATRIX_INLINE_LAMBDA { return valueOf(own.get(i, j)); });
      },
      m);
}

// The frame of add, subtract and hadamard: a's rows are compared with b's before the columns are
// asked for, and a's element is read before b's. Inline, with the matrices handed to the body as
// parameters, so that g++ can take it into the caller and devirtualise there.
template <typename T, typename Operation>
inline Matrix<T> combine(const Matrix<T>& a, const Matrix<T>& b, const char* mismatchText,
                         Operation operation) {
  return detail::dispatch<T>(
      [&](auto access, const Matrix<T>& first, const Matrix<T>& second) {
        const auto left = access.read(first);
        const auto right = access.read(second);
        const auto shape = detail::commonShape(left, right);
        if (!shape) detail::fail(mismatchText);
        return detail::build<T>(
            access, shape->rows, shape->cols, left.rowBound(), left.colBound(),
            [&](int i, int j) MATRIX_INLINE_LAMBDA {
              const T mine = left.get(i, j);
              const T theirs = right.get(i, j);
              return detail::applyWrapping(mine, theirs, operation);
            },
            detail::unitSteps<Step::col, Step::col>(left, right));
      },
      a, b);
}

// The frames of the compound forms where no one can tell them from assigning the result: the
// target is written in place, in the order the result would be read. Each returns false,
// having done nothing, where an override or a read-only view could tell (the calls); the
// caller then assigns the result.

// Whether operand, read at each position just before target is written there, gives what it
// held before the walk: it reaches each position's own element (the same origin and steps), or
// nothing target reaches (disjoint address ranges: as integers, since < on pointers into two
// arrays is unspecified, and <functional>'s std::less would be a large header for it).
template <typename T, typename Element>
bool readsBeforeWrites(const StridedHandle<T, T>& target,
                       const StridedHandle<T, Element>& operand) {
  if (target.origin == operand.origin && target.rowStep == operand.rowStep &&
      target.colStep == operand.colStep) {
    return true;
  }
  if (target.rowCount == 0 || target.colCount == 0) return true;
  const auto address = [](const T* entry) { return reinterpret_cast<std::uintptr_t>(entry); };
  const auto first = [&](const auto& handle) { return address(handle.origin); };
  const auto last = [&](const auto& handle) {
    return address(handle.origin + handle.offset(handle.rowCount, handle.colCount));
  };
  return last(target) < first(operand) || last(operand) < first(target);
}

// Two exact matrices share no element, and a matrix with itself reaches each position's own.
template <typename T, typename Element>
bool readsBeforeWrites(const ArrayHandle<T, T>& /*target*/,
                       const ArrayHandle<T, Element>& /*operand*/) {
  return true;
}

template <typename Handle>
constexpr bool isArrayHandle = false;
template <typename T, typename Element>
constexpr bool isArrayHandle<ArrayHandle<T, Element>> = true;

// Writes each position of target, row by row, with combined(its element, operand's element),
// target's read first. Two arrays of one shape hold each position at the same entry: there the
// positions are one run of entries, as a loop over a plain array runs them.
template <typename T, typename Target, typename Operand, typename Combined>
MATRIX_ALWAYS_INLINE void overwrite(const Target& target, const Operand& operand, Shape shape,
                                    Combined combined) {
  if constexpr (isArrayHandle<Target> && isArrayHandle<Operand>) {
    T* const to = target.data;
    const T* const from = operand.data;
    const std::size_t count =
        static_cast<std::size_t>(shape.rows) * static_cast<std::size_t>(shape.cols);
    for (std::size_t k = 0; k < count; ++k) to[k] = combined(to[k], from[k]);
  } else {
    detail::eachPosition(shape.rows, shape.cols,
                         [target, operand, combined](int i, int j) MATRIX_INLINE_LAMBDA {
                           const T mine = target.get(i, j);
                           const T theirs = operand.get(i, j);
                           target.set(i, j, combined(mine, theirs));
                         });
  }
}

// a = a op b in place: the shapes compared as combine compares them, then a's element read
// before b's at each position, and a's written. Where b shares elements with a other than
// position by position (a view of a, or of what a views), b is read whole first, as the result
// would be.
template <typename T, typename Operation>
bool combineInPlace(Matrix<T>& a, const Matrix<T>& b, const char* mismatchText,
                    Operation operation) {
  return detail::dispatchWriting<T>(
      [&](auto access) {
        if constexpr (std::is_same_v<decltype(access), VirtualAccess<T>>) {
          return false;
        } else {
          const auto target = access.write(a);
          const auto operand = access.read(b);
          const auto shape = detail::commonShape(target, operand);
          if (!shape) detail::fail(mismatchText);
          const auto combined = [operation](T mine, T theirs) MATRIX_INLINE_LAMBDA {
            return detail::applyWrapping(mine, theirs, operation);
          };
          if (detail::readsBeforeWrites(target, operand)) {
            detail::overwrite<T>(target, operand, *shape, combined);
          } else {
            const Matrix<T> snapshot = detail::build<T>(
                DirectAccess<T>{}, shape->rows, shape->cols, shape->rows, shape->cols,
                [&](int i, int j) MATRIX_INLINE_LAMBDA { return operand.get(i, j); });
            detail::overwrite<T>(target, DirectAccess<T>::read(snapshot), *shape, combined);
          }
          return true;
        }
      },
      a, b);
}

// What assign returns, called out of line: the compound forms' assignment of a result through
// the calls, kept out of their callers so that those can take an exact matrix's walk inline.
template <typename Assign>
MATRIX_NOINLINE decltype(auto) outOfLine(Assign assign) {
  return assign();
}

// m = m mapped by valueOf in place on the library's views of exact matrices, each element read
// and then written, row by row. Out of line: see mapInPlace.
template <typename T, typename ValueOf>
MATRIX_NOINLINE bool mapViewInPlace(Matrix<T>& m, ValueOf valueOf) {
  return detail::dispatchWriting<T>(
      [&](auto access) {
        if constexpr (std::is_same_v<decltype(access), StridedAccess<T>>) {
          const auto own = access.write(m);
          detail::eachPosition(own.rows(), own.cols(),
                               [own, valueOf](int i, int j)
                                   MATRIX_INLINE_LAMBDA { own.set(i, j, valueOf(own.get(i, j))); });
          return true;
        } else {
          // An exact matrix has taken mapInPlace's own walk.
          return false;
        }
      },
      m);
}

// m = m mapped by valueOf in place, each element read and then written, row by row. An exact
// matrix's walk is inlined into the caller, so that a constant scalar reaches its loop, which
// compilers then compute more cheaply (bench/matrix_bench.cpp, TimesScalarInPlace); the views'
// is not, as it would only make the caller larger.
template <typename T, typename ValueOf>
MATRIX_ALWAYS_INLINE bool mapInPlace(Matrix<T>& m, ValueOf valueOf) {
  if constexpr (std::is_arithmetic_v<T>) {
    if (detail::kindOf(m) == Kind::matrix) {
      const auto own = DirectAccess<T>::write(m);
      T* const entries = own.data;
      const std::size_t count =
          static_cast<std::size_t>(own.rows()) * static_cast<std::size_t>(own.cols());
      for (std::size_t k = 0; k < count; ++k) entries[k] = valueOf(entries[k]);
      return true;
    }
    return detail::mapViewInPlace(m, valueOf);
  } else {
    return false;
  }
}

// The walk of transform and forEach over an exact matrix: visit(i, j, value) at every position,
// row by row, each value read from the array as it stands when the walk reaches it. The visit
// runs the user's code, which may resize, reassign or write the matrix: after each visit a shape
// other than the one at the start throws text before anything more is read, and the array is
// read anew.
template <typename T, typename Visit>
MATRIX_ALWAYS_INLINE void guardedWalk(const GuardedHandle<T>& own, const char* text, Visit visit) {
  Visit& each = visit;
  const int rowCount = own.rows();
  const int colCount = own.cols();
  const T* entries = own.entries();
  for (int i = 0; i < rowCount; ++i) {
    for (int j = 0; j < colCount; ++j) {
      const T value = entries[MATRIX_DETAIL_ENTRY_INDEX(i + 1, j + 1, colCount, 1)];
      each(i + 1, j + 1, value);
      if (own.rows() != rowCount || own.cols() != colCount) detail::fail(text);
      entries = own.entries();
    }
  }
}

// transform's walk: to, a new array of the matrix's shape, gets valueOf(value) at each position.
// Nothing else reaches it, which restrict tells compilers: otherwise its stores could write the
// matrix's counts, which they would then read and compare anew at every element. Out of line,
// since g++ forgets the restrict of a function it inlines.
template <typename T, typename R, typename ValueOf>
MATRIX_NOINLINE void guardedFill(const GuardedHandle<T>& own, const char* text, R* __restrict to,
                                 ValueOf valueOf) {
  const int colCount = own.cols();
  detail::guardedWalk(own, text, [&](int i, int j, const T& value) MATRIX_INLINE_LAMBDA {
    to[MATRIX_DETAIL_ENTRY_INDEX(i, j, colCount, 1)] = valueOf(value);
  });
}

// transform's walk over an exact matrix: a matrix of its shape, of element type R, holding
// valueOf(value) of each value the walk reads. Not zeroed: the walk writes every element, or
// throws and drops the result.
template <typename R, typename T, typename ValueOf>
MATRIX_ALWAYS_INLINE Matrix<R> guardedMap(const GuardedHandle<T>& own, const char* text,
                                          ValueOf valueOf) {
  using Builder = DirectAccess<R>;
  Matrix<R> result = Builder::makeResult(own.rows(), own.cols());
  detail::guardedFill(own, text, Builder::resultHandle(result).data, valueOf);
  return result;
}

}  // namespace matrix::detail
