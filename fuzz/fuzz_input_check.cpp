// Checks that FuzzInput reads every input as libFuzzer's FuzzedDataProvider does.

// Otherwise the committed seeds would silently change their meaning: both read the same
// pseudo-random inputs through the same pseudo-random calls, and every answer and every remaining
// count must agree.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "fuzz_input.h"

int main() {
  std::mt19937 random(20240611U);  // a fixed seed: the same inputs on every run
  const auto next = [&random](std::uint32_t bound) {
    return static_cast<std::uint32_t>(random() % bound);
  };
  for (int round = 0; round < 20000; ++round) {
    std::vector<std::uint8_t> bytes(next(24));
    for (std::uint8_t& byte : bytes) byte = static_cast<std::uint8_t>(random());
    FuzzedDataProvider theirs(bytes.data(), bytes.size());
    FuzzInput ours(bytes.data(), bytes.size());
    // More calls than there are bytes: an exhausted input must answer alike too.
    for (int call = 0; call < 32; ++call) {
      long long want = 0;
      long long got = 0;
      const std::uint32_t kind = next(5);
      if (kind == 0) {
        // Bounds of every width, so that ranges of one to four bytes come up.
        const int a = static_cast<int>(random()) >> next(32);
        const int b = static_cast<int>(random()) >> next(32);
        const int low = a < b ? a : b;
        const int high = a < b ? b : a;
        want = theirs.ConsumeIntegralInRange<int>(low, high);
        got = ours.consumeIntegralInRange<int>(low, high);
      } else if (kind == 1) {
        want = theirs.ConsumeIntegral<int>();
        got = ours.consumeIntegral<int>();
      } else if (kind == 2) {
        want = theirs.ConsumeBool();
        got = ours.consumeBool();
      } else if (kind == 3) {
        want = theirs.ConsumeIntegral<std::uint8_t>();
        got = ours.consumeIntegral<std::uint8_t>();
      } else {
        const std::uint32_t max = next(40);
        want = theirs.ConsumeIntegralInRange<std::uint32_t>(0, max);
        got = ours.consumeIntegralInRange<std::uint32_t>(0, max);
      }
      if (got != want || ours.remainingBytes() != theirs.remaining_bytes()) {
        std::fprintf(stderr,
                     "round %d, call %d (kind %u): read %lld with %zu bytes left, "
                     "FuzzedDataProvider %lld with %zu\n",
                     round, call, kind, got, ours.remainingBytes(), want, theirs.remaining_bytes());
        return EXIT_FAILURE;
      }
    }
  }
  return EXIT_SUCCESS;
}
