// Operations on dropping-counts twins of their operands, and what the twins' results may hold.
#pragma once

#include <matrix/Matrix.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "dropping_counts_matrix.h"
#include "reference_model.h"
#include "session.h"

namespace matrix_fuzz {

// Where the last block of leaveStaleValues was; volatile, so that the block cannot be optimised
// away.
inline unsigned char* volatile lastStaleBlock = nullptr;

// Frees a block of bytes filled with 0xa5 just before an operation allocates its result. Common
// allocators hand the same block out next, so an element the operation leaves unwritten shows
// 0xa5a5a5a5 instead of what was freed last, which is often the very result an earlier run
// computed. AddressSanitizer fills new blocks itself.
inline void leaveStaleValues(std::size_t bytes) {
  if (bytes == 0) return;
  const std::unique_ptr<unsigned char[]> block(new unsigned char[bytes]);
  volatile unsigned char* const filled = block.get();
  for (std::size_t k = 0; k < bytes; ++k) filled[k] = 0xa5;
  lastStaleBlock = block.get();
}

template <typename T>
inline std::size_t bytesOf(const Model& m) {
  return m.values.size() * sizeof(T);
}

// A dropping-counts twin asked for its counts from here on gets the stored ones.
inline void settleCounts(Matrix<int>& m) {
  if (auto* twin = dynamic_cast<DroppingCountsMatrix*>(&m)) twin->settle();
}

// What a result of a dropping-counts twin may hold at (i, j) besides zero.
inline auto sameElement(const Model& want) {
  return [&want](int i, int j, std::int64_t value) { return value == want.at(i, j); };
}

// The sums of a(i, k) * b(k, j) over k = 1..count, for each count up to a's columns: a left
// operand whose column count falls ends the inner loop early.
inline auto partialProducts(const Model& a, const Model& b) {
  return [&a, &b](int i, int j, std::int64_t value) {
    std::int64_t sum = 0;
    for (int k = 1; k <= a.cols; ++k) {
      sum = wrap32(sum + a.at(i, k) * b.at(k, j));
      if (sum == value) return true;
    }
    return false;
  };
}

// Runs run(twin) on a dropping-counts twin of the operand, made from its exact matrix. The stale
// block is left after the twin is made, so that the operation's first allocation takes it.
template <typename Run>
void Session::onDroppingTwin(const Operand& operand, const DropSchedule& schedule,
                             std::size_t resultBytes, Run&& run) {
  DroppingCountsMatrix twin(*operand.matrices[Exact], schedule);
  matricesUnderTest = "a dropping-counts twin of " + operand.describe(Exact);
  leaveStaleValues(resultBytes);
  run(twin);
  expectTwinBaseEmpty(twin);
}

// Runs run(left, right, oneMatrix) on the pairings of dropping-counts twins with the
// implementations: a twin of the first operand with each implementation of the second, each
// implementation of the first with a twin of the second, and twins on both sides, one twin when
// both operands are the same matrices (oneMatrix). An operation that writes its left operand
// (writesLeft) gets a copy of each implementation of it.
template <bool writesLeft, typename Run>
void Session::onDroppingPairs(const Operand& first, const Operand& second,
                              const DropSchedule& schedule, std::size_t resultBytes, Run&& run) {
  const std::string twinOf = "a dropping-counts twin of ";
  for (std::size_t j = 0; j < ImplementationCount; ++j) {
    DroppingCountsMatrix left(*first.matrices[Exact], schedule);
    matricesUnderTest = twinOf + first.describe(Exact) + " with " + second.describe(j);
    leaveStaleValues(resultBytes);
    run(left, *second.matrices[j], false);
    expectTwinBaseEmpty(left);
  }
  for (std::size_t k = 0; k < ImplementationCount; ++k) {
    DroppingCountsMatrix right(*second.matrices[Exact], schedule);
    matricesUnderTest = first.describe(k) + " with " + twinOf + second.describe(Exact);
    if constexpr (writesLeft) {
      const std::unique_ptr<Matrix<int>> copy = make(k, *first.matrices[k]);
      leaveStaleValues(resultBytes);
      run(*copy, right, false);
    } else {
      leaveStaleValues(resultBytes);
      run(*first.matrices[k], right, false);
    }
    expectTwinBaseEmpty(right);
  }
  if (first.sameAs(second)) {
    DroppingCountsMatrix both(*first.matrices[Exact], schedule);
    matricesUnderTest = "one dropping-counts twin of " + first.describe(Exact) + " on both sides";
    leaveStaleValues(resultBytes);
    run(both, both, true);
    expectTwinBaseEmpty(both);
  } else {
    DroppingCountsMatrix left(*first.matrices[Exact], schedule);
    DroppingCountsMatrix right(*second.matrices[Exact], schedule);
    matricesUnderTest = twinOf + first.describe(Exact) + " with " + twinOf + second.describe(Exact);
    leaveStaleValues(resultBytes);
    run(left, right, false);
    expectTwinBaseEmpty(left);
    expectTwinBaseEmpty(right);
  }
}

}  // namespace matrix_fuzz
