// FuzzInput: the fuzzer's input decoder, readable by every compiler.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <type_traits>

// Reads an input exactly as libFuzzer's FuzzedDataProvider does for the calls offered here: the
// committed seeds were written against that class and must keep their meaning, and g++ has no such
// header. Integers come off the end of the input, one byte at a time, most significant first, as
// many bytes as the range needs, and are reduced modulo the range's size; once the input is used up
// every call returns the range's minimum.
class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size) : bytes(data), remaining(size) {}

  std::size_t remainingBytes() const { return remaining; }

  template <typename T>
  T consumeIntegralInRange(T min, T max) {
    static_assert(std::is_integral_v<T> && sizeof(T) <= sizeof(std::uint64_t),
                  "an integral type of at most 64 bits");
    if (min > max) std::abort();
    const std::uint64_t range = static_cast<std::uint64_t>(max) - static_cast<std::uint64_t>(min);
    std::uint64_t result = 0;
    for (std::size_t offset = 0;
         offset < sizeof(T) * CHAR_BIT && (range >> offset) > 0 && remaining != 0;
         offset += CHAR_BIT) {
      --remaining;
      result = (result << CHAR_BIT) | static_cast<std::uint64_t>(bytes[remaining]);
    }
    // The full 64-bit range has no size that fits.
    if (range != std::numeric_limits<std::uint64_t>::max()) result %= range + 1;
    return static_cast<T>(static_cast<std::uint64_t>(min) + result);
  }

  template <typename T>
  T consumeIntegral() {
    return consumeIntegralInRange(std::numeric_limits<T>::min(), std::numeric_limits<T>::max());
  }

  bool consumeBool() { return (consumeIntegral<std::uint8_t>() & 1U) != 0; }

 private:
  const std::uint8_t* bytes;
  std::size_t remaining;
};
