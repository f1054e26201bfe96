// A step's arguments: the input's picks, slots' matrices and read-only views of them as operands.
#include <algorithm>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "session.h"

namespace matrix_fuzz {

// Mostly sizes that can be built, sometimes any int at all.
int Session::pickDimension() {
  if (input.consumeIntegralInRange<int>(0, 3) != 0) {
    return input.consumeIntegralInRange<int>(0, maxDimension);
  }
  return input.consumeIntegral<int>();
}

// Mostly near the valid range, so that both sides of every bound come up.
int Session::pickPosition() {
  if (input.consumeBool()) return input.consumeIntegralInRange<int>(-1, maxDimension + 1);
  return input.consumeIntegral<int>();
}

// Small values make equal, zero and identity matrices likely; the rest cover the int range.
int Session::pickValue() {
  if (input.consumeBool()) return input.consumeIntegralInRange<int>(-2, 2);
  return input.consumeIntegral<int>();
}

// Mostly small, so that the products stay few; now and then any int, which for a square matrix
// means at most 62 products.
int Session::pickExponent() {
  if (input.consumeIntegralInRange<int>(0, 7) != 0) return input.consumeIntegralInRange<int>(-2, 9);
  return input.consumeIntegral<int>();
}

// Mostly within the first calls, where a small matrix's loops ask for their bounds. An input
// that has run out gives the earliest drop.
int Session::pickCallsBeforeDrop() {
  switch (input.consumeIntegralInRange<int>(0, 3)) {
    case 0:
      return input.consumeIntegralInRange<int>(1, 4);
    case 1:
      return input.consumeIntegralInRange<int>(1, 40);
    case 2:
      return input.consumeIntegralInRange<int>(1, 400);
    default:
      return DropSchedule::never;
  }
}

DropSchedule Session::pickSchedule() {
  DropSchedule schedule;
  schedule.rowCallsBeforeDrop = pickCallsBeforeDrop();
  schedule.colCallsBeforeDrop = pickCallsBeforeDrop();
  schedule.drop = input.consumeIntegralInRange<int>(1, 3);
  return schedule;
}

Operand Session::slotOperand(int slot) {
  Operand operand;
  for (std::size_t k = 0; k < ImplementationCount; ++k) operand.matrices[k] = &matrixAt(slot, k);
  operand.model = modelAt(slot);
  return operand;
}

// Gives the slot new matrices; the stacks over its former ones go with them.
void Session::replaceSlot(int slot, SlotMatrices fresh, Model values) {
  for (ViewStack& stack : stacks) {
    if (stack.slot == slot) stack.clear();
  }
  live[slotIndex(slot)] = std::move(fresh);
  modelAt(slot) = std::move(values);
}

// Mostly a block near the bounds of a rows x cols matrix, so that both sides of each come up;
// sometimes any ints at all.
Block Session::pickBlock(int rows, int cols) {
  Block b{};
  if (input.consumeIntegralInRange<int>(0, 7) == 0) {
    b.firstRow = pickPosition();
    b.firstCol = pickPosition();
    b.rowCount = pickDimension();
    b.colCount = pickDimension();
    return b;
  }
  b.firstRow = input.consumeIntegralInRange<int>(0, rows + 1);
  b.firstCol = input.consumeIntegralInRange<int>(0, cols + 1);
  b.rowCount = input.consumeIntegralInRange<int>(0, std::max(0, rows + 2 - b.firstRow));
  b.colCount = input.consumeIntegralInRange<int>(0, std::max(0, cols + 2 - b.firstCol));
  return b;
}

// Read-only views of each of the slot's matrices, transposed or a block, and the model of what
// they present; none when the block does not lie inside the matrix, after checking that each
// constructor refuses it.
std::optional<ViewsOf> Session::makeReadOnlyViews(int slot, bool transposedView) {
  ViewsOf made{{}, {}, ""};
  const Model& viewed = modelAt(slot);
  if (transposedView) {
    made.name = "a read-only transposed view of ";
    for (std::size_t k = 0; k < ImplementationCount; ++k) {
      made.views[k] = std::make_unique<ReadOnlyTransposedView<int>>(matrixAt(slot, k));
    }
    made.model = matrix_fuzz::transposed(viewed);
    return made;
  }
  made.name = "a read-only block view of ";
  const Block b = pickBlock(viewed.rows, viewed.cols);
  const bool inside = b.inside(viewed.rows, viewed.cols);
  for (std::size_t k = 0; k < ImplementationCount; ++k) {
    matricesUnderTest = made.name + std::string(implementationNames[k]);
    expectThrown(
        attempt([&] {
          made.views[k] = std::make_unique<ReadOnlyBlockView<int>>(
              matrixAt(slot, k), b.firstRow, b.firstCol, b.rowCount, b.colCount);
        }),
        inside ? nothingThrown : matrixError("ReadOnlyBlockView: block outside the matrix"));
  }
  if (!inside) return std::nullopt;
  made.model = matrix_fuzz::block(viewed, b.firstRow, b.firstCol, b.rowCount, b.colCount);
  return made;
}

// Mostly a slot's matrices, sometimes read-only views of them, kept until the next step, or while
// some stack is live its top views; none when a block view was refused, which was then the step's
// check.
std::optional<Operand> Session::pickOperand() {
  const int slot = pickSlot();
  const int liveStacks = liveStackCount();
  const int kind = input.consumeIntegralInRange<int>(0, liveStacks == 0 ? 7 : 11);
  if (kind >= 8) return stackOperand(nthLiveStack(input.consumeIntegralInRange(0, liveStacks - 1)));
  if (kind < 6) return slotOperand(slot);
  std::optional<ViewsOf> made = makeReadOnlyViews(slot, kind == 6);
  if (!made) return std::nullopt;
  Operand operand;
  for (std::size_t k = 0; k < ImplementationCount; ++k) {
    operand.matrices[k] = made->views[k].get();
    views.push_back(std::move(made->views[k]));
  }
  operand.model = std::move(made->model);
  operand.viewName = made->name;
  return operand;
}

// Every implementation's result has been checked; sometimes the exact one's is kept in a slot, so
// that later steps work on computed values too.
void Session::keepResult(const Matrix<int>& result, Model want) {
  if (!input.consumeBool()) return;
  const int slot = pickSlot();
  SlotMatrices fresh;
  for (std::size_t k = 0; k < ImplementationCount; ++k) fresh[k] = make(k, result);
  replaceSlot(slot, std::move(fresh), std::move(want));
}

}  // namespace matrix_fuzz
