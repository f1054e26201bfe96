// The operations on elements and rows: get, set, the row operations, read-only views' refusals.
#include <matrix/Matrix.h>
#include <matrix/Views.h>

#include <cstddef>
#include <cstdint>
#include <iomanip>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>

#include "dropping_counts_runs.h"
#include "session.h"

namespace matrix_fuzz {

void Session::get() {
  const std::optional<Operand> operand = pickOperand();
  if (!operand) return;
  const int row = pickPosition();
  const int col = pickPosition();
  const Model& m = operand->model;
  const Thrown wantThrown = !m.hasRow(row)   ? matrixError("get: OOB row")
                            : !m.hasCol(col) ? matrixError("get: OOB column")
                                             : refusalOf(operand->refusalAt(row, col));
  onEach(*operand, [&](const Matrix<int>& matrix) {
    int value = 0;
    expectThrown(attempt([&] { value = matrix.get(row, col); }), wantThrown);
    if (wantThrown.nothing() && value != m.at(row, col)) fail("returned " + std::to_string(value));
  });
}

void Session::set() {
  const Target target = pickTarget();
  const int row = pickPosition();
  const int col = pickPosition();
  const int value = pickValue();
  const Thrown wantThrown = modelOutcome([&] { presented(target).set(row, col, value); });
  onEach(target, [&](Matrix<int>& matrix) {
    expectThrown(attempt([&] { matrix.set(row, col, value); }), wantThrown);
  });
}

// The row operations, as the model of the target runs them: a read-only view refuses first, then
// the rows are checked, and a row operation that fails its row check changes nothing, which the
// state check after the step confirms. Then column by column each element is read and written,
// where a view may refuse with the columns before done.

void Session::rowSwap() {
  const Target target = pickTarget();
  const int row1 = pickPosition();
  const int row2 = pickPosition();
  const ViewedModel m = presented(target);
  const Thrown wantThrown = modelOutcome([&] {
    if (m.readOnly()) refuse("rowSwap: read-only view");
    if (!hasRow(m, row1) || !hasRow(m, row2)) refuse("rowSwap: OOB row");
    for (int j = 1; j <= m.cols(); ++j) {
      const std::int64_t first = m.get(row1, j);
      const std::int64_t second = m.get(row2, j);
      m.set(row1, j, second);
      m.set(row2, j, first);
    }
  });
  onEach(target, [&](Matrix<int>& matrix) {
    expectThrown(attempt([&] { matrix.rowSwap(row1, row2); }), wantThrown);
  });
}

void Session::rowMultiply() {
  const Target target = pickTarget();
  const int row = pickPosition();
  const int factor = pickValue();
  const ViewedModel m = presented(target);
  const Thrown wantThrown = modelOutcome([&] {
    if (m.readOnly()) refuse("rowMultiply: read-only view");
    if (!hasRow(m, row)) refuse("rowMultiply: OOB row");
    for (int j = 1; j <= m.cols(); ++j) m.set(row, j, m.get(row, j) * factor);
  });
  onEach(target, [&](Matrix<int>& matrix) {
    expectThrown(attempt([&] { matrix.rowMultiply(row, factor); }), wantThrown);
  });
}

// Both rows' elements are read before the target's is written.
void Session::rowAdd() {
  const Target target = pickTarget();
  const int targetRow = pickPosition();
  const int sourceRow = pickPosition();
  const int factor = pickValue();
  const ViewedModel m = presented(target);
  const Thrown wantThrown = modelOutcome([&] {
    if (m.readOnly()) refuse("rowAdd: read-only view");
    if (!hasRow(m, targetRow) || !hasRow(m, sourceRow)) refuse("rowAdd: OOB row");
    for (int j = 1; j <= m.cols(); ++j) {
      const std::int64_t targetValue = m.get(targetRow, j);
      const std::int64_t sourceValue = m.get(sourceRow, j);
      m.set(targetRow, j, targetValue + wrap32(sourceValue * factor));
    }
  });
  onEach(target, [&](Matrix<int>& matrix) {
    expectThrown(attempt([&] { matrix.rowAdd(targetRow, sourceRow, factor); }), wantThrown);
  });
}

bool Session::hasRow(const ViewedModel& m, int row) { return row >= 1 && row <= m.rows(); }

// Every write a read-only view refuses, with the text that names it, before anything is read or
// written: the state check after the step finds the viewed matrix unchanged.
void Session::readOnlyWrite() {
  const int slot = pickSlot();
  const bool transposedView = input.consumeBool();
  const int action = input.consumeIntegralInRange<int>(0, 9);
  std::optional<ViewsOf> made = makeReadOnlyViews(slot, transposedView);
  if (!made) return;
  const int other = pickSlot();
  const int row = pickPosition();
  const int col = pickPosition();
  const int value = pickValue();
  const Model& otherModel = modelAt(other);
  const bool sameShape = made->model.rows == otherModel.rows && made->model.cols == otherModel.cols;
  struct Write {
    const char* name;
    const char* text;
  };
  const Write writes[] = {
      {"set on a read-only view", "set: read-only view"},
      {"resize of a read-only view", "resize: read-only view"},
      {"operator= into a read-only view", "operator=: read-only view"},
      {"swap of a read-only view", "swap: read-only view"},
      {"free swap of a read-only view", "swap: read-only view"},
      // Matrix's swap on the other side gives the view a shape first.
      {"swap with a read-only view", "resize: read-only view"},
      {"rowSwap on a read-only view", "rowSwap: read-only view"},
      {"rowMultiply on a read-only view", "rowMultiply: read-only view"},
      {"rowAdd on a read-only view", "rowAdd: read-only view"},
      // The sum is computed first, then refused by the view's assignment.
      {"operator+= on a read-only view",
       sameShape ? "operator=: read-only view" : "add: incompatible matrices"},
  };
  const Write& write = writes[action];
  operationName = write.name;
  for (std::size_t k = 0; k < ImplementationCount; ++k) {
    matricesUnderTest = made->name + std::string(implementationNames[k]);
    ReadOnlyView<int>& view = *made->views[k];
    Matrix<int>& otherMatrix = matrixAt(other, k);
    expectThrown(attempt([&] {
                   switch (action) {
                     case 0:
                       view.set(row, col, value);
                       break;
                     case 1:
                       view.resize(row, col);
                       break;
                     case 2:
                       view = otherMatrix;
                       break;
                     case 3:
                       view.swap(otherMatrix);
                       break;
                     case 4: {
                       using std::swap;
                       swap(static_cast<Matrix<int>&>(view), otherMatrix);
                       break;
                     }
                     case 5:
                       otherMatrix.swap(view);
                       break;
                     case 6:
                       view.rowSwap(row, col);
                       break;
                     case 7:
                       view.rowMultiply(row, value);
                       break;
                     case 8:
                       view.rowAdd(row, col, value);
                       break;
                     default:
                       view += otherMatrix;
                       break;
                   }
                 }),
                 matrixError(write.text));
    expectEqual(view, made->model, "the view");
  }
}

}  // namespace matrix_fuzz
