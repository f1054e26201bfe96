// Which access policy dispatch hands to an operation on the given matrices: the one thing that
// tells the paths apart, since every result is the same on each.
#pragma once

#include <matrix/Matrix.h>

#include <type_traits>

namespace matrix_test {

enum class Path { Direct, Strided, Virtual };

template <typename T, typename... Matrices>
Path pathFor(const Matrices&... matrices) {
  return matrix::detail::dispatch<T>(
      [](auto access) {
        using Access = decltype(access);
        if (std::is_same_v<Access, matrix::detail::DirectAccess<T>>) return Path::Direct;
        if (std::is_same_v<Access, matrix::detail::StridedAccess<T>>) return Path::Strided;
        static_assert(std::is_same_v<Access, matrix::detail::DirectAccess<T>> ||
                      std::is_same_v<Access, matrix::detail::StridedAccess<T>> ||
                      std::is_same_v<Access, matrix::detail::VirtualAccess<T>>);
        return Path::Virtual;
      },
      matrices...);
}

inline const char* nameOf(Path path) {
  switch (path) {
    case Path::Direct:
      return "direct";
    case Path::Strided:
      return "strided";
    case Path::Virtual:
      return "virtual";
  }
  return "unknown";
}

}  // namespace matrix_test
