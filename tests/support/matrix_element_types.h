// The element types that typed suites run on, and their names in the test names.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <type_traits>

namespace matrix_test {

using ElementTypes = testing::Types<int, long long, unsigned, std::int8_t, double>;

struct ElementTypeNames {
  template <typename T>
  static std::string GetName(int /*index*/) {
    if constexpr (std::is_same_v<T, int>) return "Int";
    if constexpr (std::is_same_v<T, long long>) return "LongLong";
    if constexpr (std::is_same_v<T, unsigned>) return "Unsigned";
    if constexpr (std::is_same_v<T, std::int8_t>) return "Int8";
    if constexpr (std::is_same_v<T, double>) return "Double";
    return "Other";
  }
};

}  // namespace matrix_test
