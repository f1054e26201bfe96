// The stacks of views kept from step to step, and the targets of writing operations.
#include <matrix/Matrix.h>
#include <matrix/Views.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "session.h"

namespace matrix_fuzz {

int Session::liveStackCount() const {
  return static_cast<int>(
      std::count_if(stacks.begin(), stacks.end(), [](const ViewStack& s) { return s.live(); }));
}
// The index of the live stack counted nth from 0.
int Session::nthLiveStack(int nth) const {
  for (int s = 0; s < stackCount; ++s) {
    if (stacks[stackIndex(s)].live() && nth-- == 0) return s;
  }
  std::abort();
}

// What the stack's top views present, read through the model of its layers.
Operand Session::stackOperand(int stack) {
  const ViewStack& viewStack = stackAt(stack);
  Operand operand;
  for (std::size_t k = 0; k < ImplementationCount; ++k) operand.matrices[k] = &viewStack.top(k);
  const ViewedModel viewed(modelAt(viewStack.slot), viewStack.layers);
  operand.model = Model::zeros(viewed.rows(), viewed.cols());
  for (int i = 1; i <= operand.model.rows; ++i) {
    for (int j = 1; j <= operand.model.cols; ++j) {
      const ViewedModel::Place place = viewed.find(i, j, false);
      if (place.refusal == nullptr) {
        operand.model.at(i, j) = *place.element;
        continue;
      }
      if (operand.refused.empty()) operand.refused.assign(operand.model.values.size(), nullptr);
      operand.refused[operand.model.index(i, j)] = place.refusal;
    }
  }
  operand.viewName = viewStack.name;
  return operand;
}

// A slot's matrices, or the top views of a live stack. While no stack is live only the slot is
// read, so that a program which makes no views reads its targets in the fewest bytes.
Target Session::pickTarget() {
  const int liveStacks = liveStackCount();
  if (liveStacks == 0) return {pickSlot(), -1};
  const int choice = input.consumeIntegralInRange<int>(0, liveStacks);
  if (choice == 0) return {pickSlot(), -1};
  const int stack = nthLiveStack(choice - 1);
  return {stackAt(stack).slot, stack};
}

Matrix<int>& Session::targetMatrix(const Target& target, std::size_t implementation) {
  return target.isView() ? stackAt(target.stack).top(implementation)
                         : matrixAt(target.slot, implementation);
}
std::string Session::targetName(const Target& target, std::size_t implementation) {
  return (target.isView() ? stackAt(target.stack).name : std::string()) +
         implementationNames[implementation];
}
// The model of what the target presents, through which the model of an operation writes.
ViewedModel Session::presented(const Target& target) {
  static const std::vector<ViewLayer> noLayers;
  return {modelAt(target.slot), target.isView() ? stackAt(target.stack).layers : noLayers};
}
Operand Session::targetOperand(const Target& target) {
  return target.isView() ? stackOperand(target.stack) : slotOperand(target.slot);
}

// The shape and the elements a view presents, read through its get and through a copy, which
// takes the path of an operation: each readable value the model's, the first and the last
// refused read (row by row) refused as the model refuses them, and the copy refused at the
// first. An exception for every refused position would cost more than the rest of the step.
void Session::expectPresents(const Matrix<int>& view, const Operand& want) {
  const Model& values = want.model;
  if (view.getRows() != values.rows || view.getCols() != values.cols) {
    fail("a live view is " + std::to_string(view.getRows()) + " x " +
         std::to_string(view.getCols()) + ", model " + std::to_string(values.rows) + " x " +
         std::to_string(values.cols));
  }
  std::optional<std::pair<int, int>> firstRefused;
  std::optional<std::pair<int, int>> lastRefused;
  for (int i = 1; i <= values.rows; ++i) {
    for (int j = 1; j <= values.cols; ++j) {
      if (want.refusalAt(i, j) != nullptr) {
        if (!firstRefused) firstRefused = {i, j};
        lastRefused = {i, j};
        continue;
      }
      int value = 0;
      expectThrown(attempt([&] { value = view.get(i, j); }), nothingThrown);
      if (value != values.at(i, j)) {
        fail("a live view holds " + std::to_string(value) + " at (" + std::to_string(i) + ", " +
             std::to_string(j) + "), model " + std::to_string(values.at(i, j)));
      }
    }
  }
  for (const auto& refused : {firstRefused, lastRefused}) {
    if (!refused) continue;
    const int i = refused->first;
    const int j = refused->second;
    expectThrown(attempt([&] { static_cast<void>(view.get(i, j)); }),
                 matrixError(want.refusalAt(i, j)));
  }
  expectThrown(attempt([&] { expectEqual(Matrix<int>(view), values, "a copy of a live view"); }),
               refusalOf(rowMajorRefusal(want)));
}

// A stack of one to maxLayers views over a slot's matrices, each over the one before, in place of
// what the stack held. A block that does not lie inside what it would view is refused by each
// implementation, as the model says, and the stack is then left empty.
void Session::makeView() {
  const int index = input.consumeIntegralInRange<int>(0, stackCount - 1);
  const int slot = pickSlot();
  const int depth = input.consumeIntegralInRange<int>(1, maxLayers);
  ViewStack& stack = stackAt(index);
  stack.clear();
  std::vector<ViewLayer> layers;
  std::string name;
  for (int d = 0; d < depth; ++d) {
    ViewLayer layer;
    layer.transposed = input.consumeBool();
    layer.readOnly = input.consumeIntegralInRange<int>(0, 3) == 0;
    bool inside = true;
    if (!layer.transposed) {
      const auto [rows, cols] = ViewedModel(modelAt(slot), layers).shapeAt(layers.size());
      const Block b = pickBlock(rows, cols);
      layer.firstRow = b.firstRow;
      layer.firstCol = b.firstCol;
      layer.rowCount = b.rowCount;
      layer.colCount = b.colCount;
      inside = b.inside(rows, cols);
    }
    const std::string layerName = describeLayer(layer);
    const Thrown wantThrown = inside ? nothingThrown
                              : layer.readOnly
                                  ? matrixError("ReadOnlyBlockView: block outside the matrix")
                                  : matrixError("BlockView: block outside the matrix");
    for (std::size_t k = 0; k < ImplementationCount; ++k) {
      matricesUnderTest = layerName + name + implementationNames[k];
      Matrix<int>& beneath = d == 0 ? matrixAt(slot, k) : *stack.views[k].back();
      expectThrown(attempt([&] { stack.views[k].push_back(makeLayer(layer, beneath)); }),
                   wantThrown);
    }
    if (!inside) {
      stack.clear();
      return;
    }
    layers.push_back(layer);
    name.insert(0, layerName);
  }
  stack.slot = slot;
  stack.layers = std::move(layers);
  stack.name = std::move(name);
}

std::unique_ptr<Matrix<int>> Session::makeLayer(const ViewLayer& layer, Matrix<int>& beneath) {
  const Matrix<int>& readOnly = beneath;
  if (layer.transposed && layer.readOnly) {
    return std::make_unique<ReadOnlyTransposedView<int>>(readOnly);
  }
  if (layer.transposed) return std::make_unique<TransposedView<int>>(beneath);
  if (layer.readOnly) {
    return std::make_unique<ReadOnlyBlockView<int>>(readOnly, layer.firstRow, layer.firstCol,
                                                    layer.rowCount, layer.colCount);
  }
  return std::make_unique<BlockView<int>>(beneath, layer.firstRow, layer.firstCol, layer.rowCount,
                                          layer.colCount);
}

std::string Session::describeLayer(const ViewLayer& layer) {
  const std::string kind = layer.readOnly ? "a read-only " : "a ";
  if (layer.transposed) return kind + "transposed view of ";
  return kind + "block view at (" + std::to_string(layer.firstRow) + ", " +
         std::to_string(layer.firstCol) + "), " + std::to_string(layer.rowCount) + " x " +
         std::to_string(layer.colCount) + ", of ";
}

}  // namespace matrix_fuzz
