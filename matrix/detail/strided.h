/// @file
/// The strided path of the matrix library: the library's views of exact matrices, any number
/// deep, reached as strided arrays. Do not include this file directly: include
/// <matrix/Matrix.h>.
// IWYU pragma: private, include <matrix/Matrix.h>
#pragma once

#include <cstddef>
#include <optional>
#include <typeinfo>

#include "access.h"
#include "config.h"
#include "storage.h"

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

// The steps of a strided array: col (colStep) along a row, row (rowStep) down a column.
enum class Step { col, row };

// A matrix reached as a strided array (a handle, see access.h): (row, col) is entry
// (row - 1) x rowStep + (col - 1) x colStep from the (1, 1) element. An exact matrix is the
// strided array of steps (cols, 1), and each view's place (places.h) narrows the strided array
// of the matrix it views to its own.
template <typename T, typename Element>
struct StridedHandle : CountsReadOnce {
  T get(int row, int col) const { return origin[offset(row, col)]; }
  void set(int row, int col, T value) const { origin[offset(row, col)] = value; }

  std::ptrdiff_t offset(int row, int col) const {
    return MATRIX_DETAIL_ENTRY_INDEX(row, col, rowStep, colStep);
  }

  // Whether step is 1: a loop along it walks entries one after another.
  template <Step step>
  bool isUnit() const {
    return (step == Step::col ? colStep : rowStep) == 1;
  }

  Element* origin;
  std::ptrdiff_t rowStep;
  std::ptrdiff_t colStep;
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

// The type of each kind but other, keyed by the kind itself.
template <typename T>
struct KnownType {
  Kind kind;
  const std::type_info* type;
};

template <typename T>
Kind kindOf(const Matrix<T>& m) noexcept {
#if MATRIX_HAS_RTTI
  const std::type_info& type = typeid(m);
  static constexpr KnownType<T> known[] = {
      {Kind::matrix, &typeid(Matrix<T>)},
      {Kind::transposedView, &typeid(views::TransposedView<T>)},
      {Kind::blockView, &typeid(views::BlockView<T>)},
      {Kind::readOnlyTransposedView, &typeid(views::ReadOnlyTransposedView<T>)},
      {Kind::readOnlyBlockView, &typeid(views::ReadOnlyBlockView<T>)}};
  static_assert(sizeof(known) / sizeof(known[0]) == static_cast<std::size_t>(Kind::other),
                "every kind but other has its type");
  // One type has one type_info object, unless it came from a library loaded apart from the
  // program: comparing addresses first spares the comparison of names in nearly every call.
  for (const KnownType<T>& candidate : known) {
    if (&type == candidate.type) return candidate.kind;
  }
  for (const KnownType<T>& candidate : known) {
    if (type == *candidate.type) return candidate.kind;
  }
#else
  static_cast<void>(m);
#endif
  return Kind::other;
}

// The view of kind, which m is, as that view; each calls visit(view, writable) and returns what
// it returns, and otherwise (an exact matrix or anything else) returns otherwise.
template <typename T, typename Visit, typename Result>
Result onView(const Matrix<T>& m, Kind kind, Visit visit, Result otherwise) {
  switch (kind) {
    case Kind::transposedView:
      return visit(static_cast<const views::TransposedView<T>&>(m), true);
    case Kind::blockView:
      return visit(static_cast<const views::BlockView<T>&>(m), true);
    case Kind::readOnlyTransposedView:
      return visit(static_cast<const views::ReadOnlyTransposedView<T>&>(m), false);
    case Kind::readOnlyBlockView:
      return visit(static_cast<const views::ReadOnlyBlockView<T>&>(m), false);
    case Kind::matrix:
    case Kind::other:
      break;
  }
  return otherwise;
}

// The library's views of exact matrices, any number deep, reached as strided arrays: no user
// code can run there either. Only for reading and writing elements in place; an operation that
// reshapes a matrix (swap) takes the calls instead.
template <typename T>
struct StridedAccess {
  // m as a strided array, or nothing when m is not exactly a Matrix<T> or one of the library's
  // views of one (an override could tell how it is reached), when a writable view looks through
  // a read-only one, or when a block lies outside the matrix it views.
  static std::optional<StridedHandle<T, T>> resolve(const Matrix<T>& m) {
    StridedHandle<T, T> found{};
    if (!resolve(m, detail::kindOf(m), false, found)) return std::nullopt;
    return found;
  }

  // Whether writing m meets one of the library's read-only views: m is one, or one of the
  // library's writable views of one, any number deep. False for anything else, a user's class or
  // any class without RTTI, whose set alone can tell. Asks m nothing.
  static bool writesReadOnlyView(const Matrix<T>& m) noexcept {
    return detail::onView(
        m, detail::kindOf(m),
        [](const auto& view, bool writable) {
          return !writable || writesReadOnlyView(view.place.viewed());
        },
        false);
  }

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

  StridedHandle<T, const T> read(const Matrix<T>& m) const {
    const StridedHandle<T, T> found = handleOf(m);
    return {{found.rowCount, found.colCount}, found.origin, found.rowStep, found.colStep};
  }
  StridedHandle<T, T> write(Matrix<T>& m) const { return handleOf(m); }
  template <typename R>
  using Builder = DirectAccess<R>;

 private:
  // Writes m's handle into found; false when m does not resolve. A view resolves the matrix it
  // views, then its place narrows that to the view. Out of line, as it recurses: inlined into an
  // operation, it would have g++ warn of the casts to the view types that the kind rules out.
  MATRIX_NOINLINE static bool resolve(const Matrix<T>& m, Kind kind, bool underWritableView,
                                      StridedHandle<T, T>& found) {
    if (kind == Kind::matrix) {
      found = {{m.rows, m.cols}, m.elements.get(), m.cols, 1};
      return true;
    }
    return detail::onView(
        m, kind,
        [&](const auto& view, bool writable) {
          // Writing through a read-only view must meet its refusal, which only the calls give.
          if (!writable && underWritableView) return false;
          const Matrix<T>& viewed = view.place.viewed();
          return resolve(viewed, detail::kindOf(viewed), underWritableView || writable, found) &&
                 view.place.narrow(found);
        },
        false);
  }

  StridedHandle<T, T> handleOf(const Matrix<T>& m) const {
    for (std::size_t slot = 0; slot < maxOperands; ++slot) {
      if (operands[slot] == &m) return handles[slot];
    }
    return *resolve(m);
  }

  const Matrix<T>* operands[maxOperands] = {};
  StridedHandle<T, T> handles[maxOperands] = {};
};

}  // namespace matrix::detail
