/// @file
/// How the matrix library decides, once per operation, which access policy reaches its
/// matrices. Do not include this file directly: include <matrix/Matrix.h>.
// IWYU pragma: private, include <matrix/Matrix.h>
#pragma once

#include <type_traits>
#include <utility>

#include "access.h"
#include "config.h"
#include "strided.h"

namespace matrix::detail {

// Runs operation through access, handing it the matrices where it takes them: g++ devirtualises
// a call only on an object that reaches the call as a parameter from a caller that knows its
// type, and not on one read from a lambda's captures.
template <typename Operation, typename Access, typename... Matrices>
MATRIX_ALWAYS_INLINE decltype(auto) runOn(Operation& operation, Access access,
                                          Matrices&... matrices) {
  if constexpr (std::is_invocable_v<Operation&, Access, Matrices&...>) {
    return operation(access, matrices...);
  } else {
    return operation(access);
  }
}

// The strided body, out of line: inlined beside the other two it made operations too large for
// g++ to inline into their callers, where it devirtualises a subclass whose type it can see.
template <typename T, typename Operation, typename... Matrices>
MATRIX_NOINLINE decltype(auto) runStrided(Operation& operation, const StridedAccess<T>& strided,
                                          Matrices&... matrices) {
  return detail::runOn(operation, strided, matrices...);
}

// Decides once, before anything else, how an operation reaches the given matrices: directly,
// through their arrays, when no user code can run during it, that is when every matrix is exactly
// a Matrix<T> or one of the library's views of such matrices, and the element types involved (T,
// and Produced for a conversion) are arithmetic. A class element's operators and conversions are
// user code, which could resize a matrix under the loop. Otherwise every call goes through the
// vtable. Inline: the keyword gives g++ the budget to take the decision and the body through the
// calls into the operation, and the operation into its caller.
template <typename T, typename Produced, bool firstWritten, typename Operation,
          typename... Matrices>
inline decltype(auto) dispatchOn(Operation&& operation, Matrices&... matrices) {
  constexpr bool arithmeticElements = std::is_arithmetic_v<T> && std::is_arithmetic_v<Produced>;
  // Without RTTI no matrix can be told from a subclass.
  if (arithmeticElements && MATRIX_HAS_RTTI) {
    // One comparison per exact operand decides nearly every call.
    Reach reach = Reach::direct;
    if (!(detail::isExactMatrix<T>(matrices) && ...)) {
      if constexpr (sizeof...(Matrices) <= StridedAccess<T>::maxOperands) {
        typename StridedAccess<T>::Resolved resolved;
        reach = StridedAccess<T>::resolveAll(firstWritten, resolved, matrices...);
        if (reach == Reach::strided) {
          return detail::runStrided<T>(operation, StridedAccess<T>(resolved), matrices...);
        }
      } else if (!((detail::kindOf<T>(matrices) == Kind::matrix) && ...)) {
        reach = Reach::calls;
      }
    }
    if (reach == Reach::direct) return detail::runOn(operation, DirectAccess<T>{}, matrices...);
  }
  return detail::runOn(operation, VirtualAccess<T>{}, matrices...);
}

template <typename T, typename Produced = T, typename Operation, typename... Matrices>
inline decltype(auto) dispatch(Operation&& operation, Matrices&... matrices) {
  return detail::dispatchOn<T, Produced, false>(std::forward<Operation>(operation), matrices...);
}

// The same for an operation that writes its first matrix, which is therefore never reached
// through a read-only view.
template <typename T, typename Operation, typename... Matrices>
decltype(auto) dispatchWriting(Operation&& operation, const Matrices&... matrices) {
  return detail::dispatchOn<T, T, true>(std::forward<Operation>(operation), matrices...);
}

// How an operation that runs user code inside its loops (a function given to transform or
// forEach) reaches the given matrices: exact ones through GuardedAccess, anything else through
// the calls.
template <typename T, typename Operation, typename... Matrices>
decltype(auto) dispatchAroundUserCode(Operation&& operation, const Matrices&... matrices) {
  if (((detail::kindOf<T>(matrices) == Kind::matrix) && ...)) return operation(GuardedAccess<T>{});
  return operation(VirtualAccess<T>{});
}

}  // namespace matrix::detail
