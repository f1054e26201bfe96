/// @file
/// The strided path of the matrix library: the library's views of exact matrices, any number
/// deep, reached as strided arrays. Do not include this file directly: include
/// <matrix/Matrix.h>.
// IWYU pragma: private, include <matrix/Matrix.h>
#pragma once

#include <cstddef>
#include <cstring>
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

#if MATRIX_HAS_RTTI
// The type of a kind but other, with the length of its name.
struct KnownType {
  Kind kind;
  const std::type_info* type;
  std::size_t nameLength;
};

// The kind of a type that is none of the known type_info objects: one of the known types all the
// same when it comes from a library loaded apart from the program, which has type_info objects of
// its own, or other. One std::strlen of the name, then type_info's own comparison, which knows
// which names may match, only with a known type whose name is as long: one at most, the known
// names all differing in length.
template <typename T>
MATRIX_NOINLINE Kind kindByName(const std::type_info& type) noexcept {
  const auto known = [](Kind kind, const std::type_info& knownType) {
    return KnownType{kind, &knownType, std::strlen(knownType.name())};
  };
  static const KnownType knownTypes[] = {
      known(Kind::matrix, typeid(Matrix<T>)),
      known(Kind::transposedView, typeid(views::TransposedView<T>)),
      known(Kind::blockView, typeid(views::BlockView<T>)),
      known(Kind::readOnlyTransposedView, typeid(views::ReadOnlyTransposedView<T>)),
      known(Kind::readOnlyBlockView, typeid(views::ReadOnlyBlockView<T>))};
  static_assert(sizeof(knownTypes) / sizeof(knownTypes[0]) == static_cast<std::size_t>(Kind::other),
                "every kind but other has its type");
  const std::size_t nameLength = std::strlen(type.name());
  for (const KnownType& candidate : knownTypes) {
    if (candidate.nameLength == nameLength && type == *candidate.type) return candidate.kind;
  }
  return Kind::other;
}

// The kind of a type by its type_info object alone, other when it is none of the known ones.
template <typename T>
Kind kindByAddress(const std::type_info& type) noexcept {
  if (&type == &typeid(Matrix<T>)) return Kind::matrix;
  if (&type == &typeid(views::TransposedView<T>)) return Kind::transposedView;
  if (&type == &typeid(views::BlockView<T>)) return Kind::blockView;
  if (&type == &typeid(views::ReadOnlyTransposedView<T>)) return Kind::readOnlyTransposedView;
  if (&type == &typeid(views::ReadOnlyBlockView<T>)) return Kind::readOnlyBlockView;
  return Kind::other;
}

// The kind of a matrix of this type. One type has one type_info object, unless it came from a
// library loaded apart from the program: comparing addresses spares the names in nearly every
// call, and only a type that matched none is looked up by name.
template <typename T>
Kind kindOfType(const std::type_info& type) noexcept {
  const Kind kind = detail::kindByAddress<T>(type);
  return kind != Kind::other ? kind : detail::kindByName<T>(type);
}
#endif

// Whether m is exactly a Matrix<T> by its type_info object, the test of every operation that
// nearly always decides: a matrix from a library loaded apart fails it, and kindOf tells.
template <typename T>
bool isExactMatrix(const Matrix<T>& m) noexcept {
#if MATRIX_HAS_RTTI
  return &typeid(m) == &typeid(Matrix<T>);
#else
  static_cast<void>(m);
  return false;
#endif
}

template <typename T>
Kind kindOf(const Matrix<T>& m) noexcept {
#if MATRIX_HAS_RTTI
  return detail::kindOfType<T>(typeid(m));
#else
  static_cast<void>(m);
  return Kind::other;
#endif
}

// The view of kind, which m is, as that view; each calls visit(view, writable) and returns what
// it returns, and otherwise (an exact matrix or anything else) returns otherwise. Declared
// inline, which g++ weighs: the general step of resolving then takes it in, visit and all.
template <typename T, typename Visit, typename Result>
inline Result onView(const Matrix<T>& m, Kind kind, Visit visit, Result otherwise) {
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

// How an operation reaches its matrices: through their arrays (all exact), as strided arrays
// (the library's views of exact matrices among them), or through the calls.
enum class Reach { direct, strided, calls };

// The library's views of exact matrices, any number deep, reached as strided arrays: no user
// code can run there either. Only for reading and writing elements in place; an operation that
// reshapes a matrix (swap) takes the calls instead.
template <typename T>
struct StridedAccess {
  // No operation reaches more matrices than this.
  static constexpr std::size_t maxOperands = 2;

  // An operation's matrices and their handles, kept in dispatch's frame: every lambda of an
  // operation takes the policy by value, and a pointer is all it then copies.
  struct Resolved {
    const Matrix<T>* operands[maxOperands];
    StridedHandle<T, T> handles[maxOperands];
  };

  explicit StridedAccess(const Resolved& resolvedOperands) : resolved(&resolvedOperands) {}

  // m as a strided array, or nothing when m is not exactly a Matrix<T> or one of the library's
  // views of one (an override could tell how it is reached), when a writable view looks through
  // a read-only one, or when a block lies outside the matrix it views.
  static std::optional<StridedHandle<T, T>> resolve(const Matrix<T>& m) {
    StridedHandle<T, T> found{};
    if (resolveInto(m, false, found) == Kind::other) return std::nullopt;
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

  // Resolves every matrix once, at the start of an operation, into resolvedOperands, in one pass:
  // direct when all are exact (a type from a library loaded apart is known by name here), strided
  // when all resolve, and calls at the first that does not. The first is resolved as written when
  // firstWritten: a read-only view there must refuse. Declared inline, which g++ weighs: it then
  // takes this into dispatch.
  template <typename... Matrices>
  static inline Reach resolveAll(bool firstWritten, Resolved& resolvedOperands,
                                 const Matrices&... matrices) {
    static_assert(sizeof...(Matrices) <= maxOperands, "an operation has at most two operands");
    std::size_t slot = 0;
    bool allExact = true;
    const auto take = [&](const Matrix<T>& m) {
      resolvedOperands.operands[slot] = &m;
      const Kind kind = resolveInto(m, slot == 0 && firstWritten, resolvedOperands.handles[slot]);
      ++slot;
      allExact = allExact && kind == Kind::matrix;
      return kind != Kind::other;
    };
    if (!(take(matrices) && ...)) return Reach::calls;
    for (; slot < maxOperands; ++slot) resolvedOperands.operands[slot] = nullptr;
    return allExact ? Reach::direct : Reach::strided;
  }

  StridedHandle<T, const T> read(const Matrix<T>& m) const {
    const StridedHandle<T, T> found = handleOf(m);
    return {{found.rowCount, found.colCount}, found.origin, found.rowStep, found.colStep};
  }
  StridedHandle<T, T> write(Matrix<T>& m) const { return handleOf(m); }
  template <typename R>
  using Builder = DirectAccess<R>;

 private:
  static StridedHandle<T, T> whole(const Matrix<T>& m) {
    return {{m.rows, m.cols}, m.elements.get(), m.cols, 1};
  }

  // Writes m's handle into found and returns m's kind, or returns other when m does not resolve.
  // Out of line, so that an operation inlines none of it: there it would have g++ warn of the
  // casts to the view types that the kind rules out. This step takes, with no call, exact
  // matrices and the library's views of them, known by their type_info objects, nearly every
  // operand; anything else takes the general step.
  MATRIX_DETAIL_FLATTEN MATRIX_NOINLINE static Kind resolveInto(const Matrix<T>& m,
                                                                bool underWritableView,
                                                                StridedHandle<T, T>& found) {
#if MATRIX_HAS_RTTI
    const Kind kind = detail::kindByAddress<T>(typeid(m));
#else
    const Kind kind = Kind::other;
#endif
    if (kind == Kind::matrix) {
      found = whole(m);
      return kind;
    }
    enum class Outcome { resolved, refused, general };
    const Outcome outcome = detail::onView(
        m, kind,
        [&](const auto& view, bool writable) {
          // A read-only view under a writable one refuses through the calls.
          if (!writable && underWritableView) return Outcome::refused;
          const Matrix<T>& viewed = view.place.viewed();
          if (!detail::isExactMatrix(viewed)) return Outcome::general;
          // Built in a local, which no store through found can reach, and stored once.
          StridedHandle<T, T> handle = whole(viewed);
          if (!view.place.narrow(handle)) return Outcome::refused;
          found = handle;
          return Outcome::resolved;
        },
        Outcome::general);
    if (outcome == Outcome::resolved) return kind;
    if (outcome == Outcome::refused) return Kind::other;
    return resolveGenerally(m, underWritableView, found);
  }

  // The same for anything: m's kind found by name where no address matches, and a view's viewed
  // matrix resolved first, any number deep. Writing through a read-only view must meet its
  // refusal, which only the calls give.
  MATRIX_NOINLINE static Kind resolveGenerally(const Matrix<T>& m, bool underWritableView,
                                               StridedHandle<T, T>& found) {
    const Kind kind = detail::kindOf(m);
    if (kind == Kind::matrix) {
      found = whole(m);
      return kind;
    }
    const bool resolved = detail::onView(
        m, kind,
        [&](const auto& view, bool writable) {
          if (!writable && underWritableView) return false;
          return resolveInto(view.place.viewed(), underWritableView || writable, found) !=
                     Kind::other &&
                 view.place.narrow(found);
        },
        false);
    return resolved ? kind : Kind::other;
  }

  StridedHandle<T, T> handleOf(const Matrix<T>& m) const {
    for (std::size_t slot = 0; slot < maxOperands; ++slot) {
      if (resolved->operands[slot] == &m) return resolved->handles[slot];
    }
    return *resolve(m);
  }

  const Resolved* resolved;
};

}  // namespace matrix::detail
