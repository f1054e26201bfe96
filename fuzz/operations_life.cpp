// A matrix's life: construction, copy, assignment, swap, resize, identity and conversion.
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

// A slot and a shape for it, read in that order, with what giving the shape must do; none for a
// shape too large to try.
std::optional<ShapeRequest> Session::pickShapeRequest() {
  const int slot = pickSlot();
  const int rowCount = pickDimension();
  const int colCount = pickDimension();
  const ShapeClass shapeClass = classifyShape(rowCount, colCount);
  if (shapeClass == ShapeClass::TooLarge) return std::nullopt;
  return ShapeRequest{slot, rowCount, colCount,
                      shapeClass == ShapeClass::Refused ? refusedShape() : nothingThrown};
}

void Session::construct() {
  const std::optional<ShapeRequest> request = pickShapeRequest();
  if (!request) return;
  SlotMatrices fresh;
  for (std::size_t k = 0; k < ImplementationCount; ++k) {
    matricesUnderTest = implementationNames[k];
    expectThrown(attempt([&] { fresh[k] = make(k, request->rowCount, request->colCount); }),
                 request->wantThrown);
  }
  if (!request->wantThrown.nothing()) return;
  replaceSlot(request->slot, std::move(fresh), Model::zeros(request->rowCount, request->colCount));
}

void Session::constructDefault() {
  const int slot = pickSlot();
  SlotMatrices fresh;
  for (std::size_t k = 0; k < ImplementationCount; ++k) fresh[k] = make(k);
  replaceSlot(slot, std::move(fresh), Model{});
}

// Each implementation copies each; the same-kind copies are kept.
void Session::copyConstruct() {
  const int target = pickSlot();
  const std::optional<Operand> source = pickOperand();
  if (!source) return;
  const Thrown wantThrown = refusalOf(rowMajorRefusal(*source));
  SlotMatrices fresh;
  for (std::size_t k = 0; k < ImplementationCount; ++k) {
    for (std::size_t j = 0; j < ImplementationCount; ++j) {
      matricesUnderTest = std::string(implementationNames[k]) + " copying " + source->describe(j);
      std::unique_ptr<Matrix<int>> copy;
      expectThrown(attempt([&] { copy = make(k, *source->matrices[j]); }), wantThrown);
      if (!wantThrown.nothing()) continue;
      expectEqual(*copy, source->model, "the copy");
      if (k == j) fresh[k] = std::move(copy);
    }
  }
  if (wantThrown.nothing()) replaceSlot(target, std::move(fresh), source->model);
}

// Mixed pairings go to copies of the target, so that the live matrices are assigned from their
// own kind, which includes assigning a matrix to itself. A refused read of the source comes while
// it is copied, before the target changes.
void Session::assign() {
  const Target target = pickTarget();
  const std::optional<Operand> source = pickOperand();
  if (!source) return;
  if (target.isView()) {
    assignView(target, *source);
    return;
  }
  const Thrown wantThrown = refusalOf(rowMajorRefusal(*source));
  const Model& want = wantThrown.nothing() ? source->model : modelAt(target.slot);
  const auto assignInto = [&](Matrix<int>& into, const Matrix<int>& from) {
    const Matrix<int>* back = nullptr;
    expectThrown(attempt([&] { back = &(into = from); }), wantThrown);
    if (wantThrown.nothing() && back != &into) fail("did not return its target");
    expectEqual(into, want, "the target");
  };
  for (std::size_t k = 0; k < ImplementationCount; ++k) {
    for (std::size_t j = 0; j < ImplementationCount; ++j) {
      if (k == j) continue;
      matricesUnderTest =
          std::string("a copy of ") + implementationNames[k] + " from " + source->describe(j);
      assignInto(*make(k, matrixAt(target.slot, k)), *source->matrices[j]);
    }
  }
  for (std::size_t k = 0; k < ImplementationCount; ++k) {
    matricesUnderTest = std::string(implementationNames[k]) + " from " + source->describe(k);
    assignInto(matrixAt(target.slot, k), *source->matrices[k]);
  }
  if (wantThrown.nothing()) modelAt(target.slot) = source->model;
}

// Assignment into a view, each implementation's from its own kind: refused by a read-only view;
// otherwise the shapes must agree, the source is read whole, then written into the view row by
// row, and a refused write stops it with the writes before it done.
void Session::assignView(const Target& target, const Operand& source) {
  const ViewedModel into = presented(target);
  const Thrown wantThrown = modelOutcome([&] {
    if (into.readOnly()) refuse("operator=: read-only view");
    if (source.model.rows != into.rows() || source.model.cols != into.cols()) {
      refuse("operator=: incompatible matrices");
    }
    if (const char* text = rowMajorRefusal(source)) refuse(text);
    writeAll(into, source.model);
  });
  for (std::size_t k = 0; k < ImplementationCount; ++k) {
    matricesUnderTest = targetName(target, k) + " from " + source.describe(k);
    Matrix<int>& view = targetMatrix(target, k);
    const Matrix<int>* back = nullptr;
    expectThrown(attempt([&] { back = &(view = *source.matrices[k]); }), wantThrown);
    if (wantThrown.nothing() && back != &view) fail("did not return its target");
  }
}

void Session::memberSwap() {
  exchange([](Matrix<int>& a, Matrix<int>& b) { a.swap(b); });
}

// The free swap as a caller writes it, found by argument-dependent lookup.
void Session::freeSwap() {
  exchange([](Matrix<int>& a, Matrix<int>& b) {
    using std::swap;
    swap(a, b);
  });
}

// A swap of two slots as assign does it: mixed pairings on copies, then each kind with its own.
template <typename Swapper>
void Session::exchange(Swapper swapper) {
  const Target firstTarget = pickTarget();
  const Target secondTarget = pickTarget();
  if (firstTarget.isView() || secondTarget.isView()) {
    exchangeWithView(firstTarget, secondTarget, swapper);
    return;
  }
  const int first = firstTarget.slot;
  const int second = secondTarget.slot;
  for (std::size_t k = 0; k < ImplementationCount; ++k) {
    for (std::size_t j = 0; j < ImplementationCount; ++j) {
      if (k == j) continue;
      matricesUnderTest =
          std::string("copies of ") + implementationNames[k] + " and " + implementationNames[j];
      const std::unique_ptr<Matrix<int>> one = make(k, matrixAt(first, k));
      const std::unique_ptr<Matrix<int>> other = make(j, matrixAt(second, j));
      swapper(*one, *other);
      expectEqual(*one, modelAt(second), "this side");
      expectEqual(*other, modelAt(first), "the other side");
    }
  }
  for (std::size_t k = 0; k < ImplementationCount; ++k)
    swapper(matrixAt(first, k), matrixAt(second, k));
  if (first != second) std::swap(modelAt(first), modelAt(second));
}

// A swap that a view takes part in, each implementation with its own kind. Matrix's swap reads
// the other side whole and then resizes it, which every view refuses. A view's own swap is
// refused by a read-only view; otherwise the shapes must agree, and then a read-only layer in
// either stack refuses it, before anything is read. Both sides are read whole, then the view is
// written row by row and the other side after it; a refused write gives both back their values.
template <typename Swapper>
void Session::exchangeWithView(const Target& first, const Target& second, Swapper swapper) {
  const ViewedModel one = presented(first);
  const ViewedModel other = presented(second);
  const Thrown wantThrown = modelOutcome([&] {
    if (!first.isView()) {
      static_cast<void>(readAll(other));
      refuse(other.readOnly() ? "resize: read-only view" : "resize: a view cannot be resized");
    }
    if (one.readOnly()) refuse("swap: read-only view");
    if (other.rows() != one.rows() || other.cols() != one.cols()) {
      refuse("swap: incompatible matrices");
    }
    if (one.writesReadOnlyView() || other.writesReadOnlyView()) refuse("swap: read-only view");
    const Model mine = readAll(one);
    const Model theirs = readAll(other);
    const Model firstBefore = modelAt(first.slot);
    const Model secondBefore = modelAt(second.slot);
    try {
      writeAll(one, theirs);
      writeAll(other, mine);
    } catch (const Refusal&) {
      modelAt(first.slot) = firstBefore;
      modelAt(second.slot) = secondBefore;
      throw;
    }
  });
  for (std::size_t k = 0; k < ImplementationCount; ++k) {
    matricesUnderTest = targetName(first, k) + " with " + targetName(second, k);
    expectThrown(attempt([&] { swapper(targetMatrix(first, k), targetMatrix(second, k)); }),
                 wantThrown);
  }
}

void Session::resize() {
  const Target target = pickTarget();
  const int rowCount = pickDimension();
  const int colCount = pickDimension();
  if (target.isView()) {
    // Whatever the shape, before it is looked at.
    const Thrown wantThrown =
        matrixError(presented(target).readOnly() ? "resize: read-only view"
                                                 : "resize: a view cannot be resized");
    onEach(target, [&](Matrix<int>& m) {
      expectThrown(attempt([&] { m.resize(rowCount, colCount); }), wantThrown);
    });
    return;
  }
  const ShapeClass shapeClass = classifyShape(rowCount, colCount);
  if (shapeClass == ShapeClass::TooLarge) return;
  const Thrown wantThrown = shapeClass == ShapeClass::Refused ? refusedShape() : nothingThrown;
  // A refused shape leaves the matrix as it was: the new array is allocated first.
  onEach(target, [&](Matrix<int>& m) {
    expectThrown(attempt([&] { m.resize(rowCount, colCount); }), wantThrown);
  });
  if (wantThrown.nothing()) modelAt(target.slot) = Model::zeros(rowCount, colCount);
}

// Matrix<int>::identity is static, so there is one call to check.
void Session::identity() {
  const int size = pickDimension();
  const ShapeClass shapeClass = classifyShape(size, size);
  if (size >= 0 && shapeClass == ShapeClass::TooLarge) return;
  const Thrown wantThrown = size < 0 ? matrixError("identity: negative size")
                            : shapeClass == ShapeClass::Refused ? refusedShape()
                                                                : nothingThrown;
  const Model want = wantThrown.nothing() ? Model::identity(size) : Model{};
  matricesUnderTest = "Matrix<int>::identity";
  expectThrown(attempt([&] { expectEqual(Matrix<int>::identity(size), want, "the result"); }),
               wantThrown);
  if (wantThrown.nothing()) keepResult(Matrix<int>::identity(size), want);
}

// int to long long and back: each implementation's conversion to an exact Matrix<long long>,
// and each long long implementation of that converted back to an exact Matrix<int>.
void Session::convert() {
  const std::optional<Operand> operand = pickOperand();
  if (!operand) return;
  const Model& want = operand->model;
  const Thrown wantThrown = refusalOf(rowMajorRefusal(*operand));
  if (!wantThrown.nothing()) {
    onEach(*operand, [&](const Matrix<int>& m) {
      expectThrown(attempt([&] { static_cast<void>(Matrix<long long>(m)); }), wantThrown);
    });
    return;
  }
  for (std::size_t k = 0; k < ImplementationCount; ++k) {
    matricesUnderTest = operand->describe(k) + " to long long";
    const Matrix<long long> wide(*operand->matrices[k]);
    expectEqual(wide, want, "the long long matrix");
    for (std::size_t j = 0; j < ImplementationCount; ++j) {
      matricesUnderTest = operand->describe(k) + " to long long, back to int from " +
                          implementationNames[j] + " of long long";
      const std::unique_ptr<Matrix<long long>> wideAs = make<long long>(j, wide);
      expectEqual(Matrix<int>(*wideAs), want, "the int matrix");
    }
  }
  const DropSchedule schedule = pickSchedule();
  onDroppingTwin(*operand, schedule, bytesOf<long long>(want), [&](const Matrix<int>& twin) {
    expectThrown(attempt([&] {
                   expectWithinRule(Matrix<long long>(twin), want, schedule.drop, sameElement(want),
                                    "the long long matrix");
                 }),
                 nothingThrown);
  });
}

}  // namespace matrix_fuzz
