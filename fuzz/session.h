// Session: the state a run of one input keeps from step to step, and the operations it runs.
#pragma once

#include <matrix/Matrix.h>
#include <matrix/Views.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "checks.h"
#include "dropping_counts_matrix.h"
#include "fuzz_input.h"
#include "operand.h"
#include "reference_model.h"
#include "thrown.h"
#include "view_model.h"

namespace matrix_fuzz {

constexpr int slotCount = 4;
constexpr int maxSteps = 64;
// Stacks of views kept from step to step, and the most layers one may have.
constexpr int stackCount = 3;
constexpr int maxLayers = 3;

// Shapes the library accepts are only built up to this size in each dimension. Anything larger that
// the library would accept (a huge element count, or 0 x INT_MAX, whose loops run two billion
// times) is treated as "would allocate too much" and the step is dropped before the library sees
// it. Negative shapes and shapes past PTRDIFF_MAX bytes are sent all the same, since the library
// refuses them before allocating anything.
constexpr int maxDimension = 12;

// What the fuzzer does with a shape: the library allocates it, or refuses it before allocating, or
// it is too large to try.
enum class ShapeClass { Allocated, Refused, TooLarge };

inline ShapeClass classifyShape(int rowCount, int colCount) {
  if (rowCount < 0 || colCount < 0) return ShapeClass::Refused;
  // Both factors are below 2^31, so the count fits in 64 bits.
  const std::uint64_t count =
      static_cast<std::uint64_t>(rowCount) * static_cast<std::uint64_t>(colCount);
  if (count > static_cast<std::uint64_t>(PTRDIFF_MAX) / sizeof(int)) return ShapeClass::Refused;
  if (rowCount > maxDimension || colCount > maxDimension) return ShapeClass::TooLarge;
  return ShapeClass::Allocated;
}

// Views of a slot's matrices, one over the other: the model of each layer, innermost first, and
// for each implementation the views themselves, the first over the slot's matrix.
struct ViewStack {
  int slot = -1;  // none while negative
  std::vector<ViewLayer> layers;
  std::array<std::vector<std::unique_ptr<Matrix<int>>>, ImplementationCount> views;
  // Outermost first, ending in "of ", for the messages.
  std::string name;

  bool live() const { return slot >= 0; }
  Matrix<int>& top(std::size_t implementation) const { return *views[implementation].back(); }
  void clear() {
    slot = -1;
    layers.clear();
    for (auto& implementationViews : views) implementationViews.clear();
    name.clear();
  }
};

// What a writing operation changes: a slot's matrices, or the top views of a stack over them.
struct Target {
  int slot;
  int stack;  // negative for the slot's own matrices

  bool isView() const { return stack >= 0; }
};

// A block's place and shape, as the block views take them.
struct Block {
  int firstRow;
  int firstCol;
  int rowCount;
  int colCount;

  // Whether the block lies inside a rows x cols matrix; an empty block may start just past its
  // last row or column.
  bool inside(int rows, int cols) const {
    return firstRow >= 1 && firstCol >= 1 && rowCount >= 0 && colCount >= 0 &&
           firstRow - 1LL + rowCount <= rows && firstCol - 1LL + colCount <= cols;
  }
};

// Read-only views of each of a slot's matrices and the model of what they present.
struct ViewsOf {
  ReadOnlyViews views;
  Model model;
  const char* name;
};

// A slot and a shape for it, with what giving the shape must do.
struct ShapeRequest {
  int slot;
  int rowCount;
  int colCount;
  Thrown wantThrown;
};

class Session : private Checks {
 public:
  explicit Session(FuzzInput& provider);

  void run();

 private:
  void runStep(unsigned code);
  // The state check after each step.
  void checkLiveMatrices();

  // What a step reads from the input (operands.cpp; a shape request in operations_life.cpp).
  int pickSlot() { return input.consumeIntegralInRange<int>(0, slotCount - 1); }
  int pickDimension();
  int pickPosition();
  int pickValue();
  int pickExponent();
  int pickCallsBeforeDrop();
  DropSchedule pickSchedule();
  Block pickBlock(int rows, int cols);
  std::optional<ShapeRequest> pickShapeRequest();

  // The slots, and the operands taken from them (operands.cpp).
  static std::size_t slotIndex(int slot) { return static_cast<std::size_t>(slot); }
  Matrix<int>& matrixAt(int slot, std::size_t impl) { return *live[slotIndex(slot)][impl]; }
  Model& modelAt(int slot) { return model[slotIndex(slot)]; }
  Operand slotOperand(int slot);
  void replaceSlot(int slot, SlotMatrices fresh, Model values);
  std::optional<ViewsOf> makeReadOnlyViews(int slot, bool transposedView);
  std::optional<Operand> pickOperand();
  void keepResult(const Matrix<int>& result, Model want);

  // The stacks of views and the targets of writing operations (view_stacks.cpp).
  static std::size_t stackIndex(int stack) { return static_cast<std::size_t>(stack); }
  ViewStack& stackAt(int stack) { return stacks[stackIndex(stack)]; }
  int liveStackCount() const;
  int nthLiveStack(int nth) const;
  Operand stackOperand(int stack);
  Target pickTarget();
  Matrix<int>& targetMatrix(const Target& target, std::size_t implementation);
  std::string targetName(const Target& target, std::size_t implementation);
  ViewedModel presented(const Target& target);
  Operand targetOperand(const Target& target);
  void expectPresents(const Matrix<int>& view, const Operand& want);
  static std::unique_ptr<Matrix<int>> makeLayer(const ViewLayer& layer, Matrix<int>& beneath);
  static std::string describeLayer(const ViewLayer& layer);

  // Runs action on the target's matrix or view in each implementation.
  template <typename Action>
  void onEach(const Target& target, Action&& action) {
    for (std::size_t k = 0; k < ImplementationCount; ++k) {
      matricesUnderTest = targetName(target, k);
      action(targetMatrix(target, k));
    }
  }

  // Runs action on the operand's matrix in each implementation.
  template <typename Action>
  void onEach(const Operand& operand, Action&& action) {
    for (std::size_t k = 0; k < ImplementationCount; ++k) {
      matricesUnderTest = operand.describe(k);
      action(*operand.matrices[k]);
    }
  }

  // Runs action on every pairing of the two operands' implementations, so that an exact operand
  // meets a derived one on either side.
  template <typename Action>
  void onEachPair(const Operand& first, const Operand& second, Action&& action) {
    for (std::size_t k = 0; k < ImplementationCount; ++k) {
      for (std::size_t j = 0; j < ImplementationCount; ++j) {
        matricesUnderTest = first.describe(k) + " with " + second.describe(j);
        action(*first.matrices[k], *second.matrices[j]);
      }
    }
  }

  // The same with dropping-counts twins (dropping_counts_runs.h).
  template <typename Run>
  void onDroppingTwin(const Operand& operand, const DropSchedule& schedule, std::size_t resultBytes,
                      Run&& run);
  template <bool writesLeft, typename Run>
  void onDroppingPairs(const Operand& first, const Operand& second, const DropSchedule& schedule,
                       std::size_t resultBytes, Run&& run);

  // The operations on a matrix's life (operations_life.cpp).
  void construct();
  void constructDefault();
  void copyConstruct();
  void assign();
  void assignView(const Target& target, const Operand& source);
  void memberSwap();
  void freeSwap();
  template <typename Swapper>
  void exchange(Swapper swapper);
  template <typename Swapper>
  void exchangeWithView(const Target& first, const Target& second, Swapper swapper);
  void resize();
  void identity();
  void convert();

  // On elements and rows (operations_elements.cpp).
  void get();
  void set();
  void rowSwap();
  void rowMultiply();
  void rowAdd();
  static bool hasRow(const ViewedModel& m, int row);
  void readOnlyWrite();

  // Arithmetic (operations_arithmetic.cpp).
  template <typename Apply, typename Accepts>
  void binary(const Operand& a, const Operand& b, const Model& want, const Thrown& wantThrown,
              const char* mismatchText, Apply apply, Accepts accepts);
  void add();
  void subtract();
  void combine(bool subtracting);
  void multiply();
  template <typename Apply>
  void unary(const Operand& operand, const Model& want, const Thrown& wantThrown, Apply apply);
  void addScalar();
  void transpose();
  void scalarProduct();
  void scalarDifference();
  void negation();
  void compoundAssign();
  void compoundAssignScalar();
  void trace();
  void power();

  // Questions (operations_queries.cpp).
  void equals();
  void isZero();
  void isIdentity();
  void toString();
  void print();

  // A new stack of views (view_stacks.cpp).
  void makeView();

  FuzzInput& input;
  std::array<SlotMatrices, slotCount> live;
  std::array<Model, slotCount> model;
  // The read-only views of the operands of the current step; they view live matrices, so they go
  // first.
  std::vector<std::unique_ptr<ReadOnlyView<int>>> views;
  // Views kept from step to step; they view live matrices too.
  std::array<ViewStack, stackCount> stacks;
};

}  // namespace matrix_fuzz
