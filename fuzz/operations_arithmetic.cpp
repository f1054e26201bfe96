// The arithmetic operations: matrix and scalar operators, compound assignment, trace and power.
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

// An operation of two operands that returns a matrix: every pairing of implementations against
// the model, then the pairings with dropping-counts twins against the rule, and the exact
// pairing's result now and then kept. A twin is a copy of its operand, which cannot be made of a
// view that refuses a read, so such operands meet none.
template <typename Apply, typename Accepts>
void Session::binary(const Operand& a, const Operand& b, const Model& want,
                     const Thrown& wantThrown, const char* mismatchText, Apply apply,
                     Accepts accepts) {
  // Each pairing must give the same want or the same refusal. When a refusal is expected, want is
  // an empty Model that never gets compared, because the throw leaves the lambda before
  // expectEqual is entered.
  onEachPair(a, b, [&](const Matrix<int>& left, const Matrix<int>& right) {
    expectThrown(attempt([&] { expectEqual(apply(left, right), want, "the result"); }), wantThrown);
  });
  if (a.stale() || b.stale()) return;
  const DropSchedule schedule = pickSchedule();
  // The left side is const here because an operation of this kind writes neither operand.
  // compoundAssign passes true instead and receives a left side it can assign to.
  onDroppingPairs<false>(a, b, schedule, bytesOf<int>(want),
                         [&](const Matrix<int>& left, const Matrix<int>& right, bool oneMatrix) {
                           const Thrown thrown = attempt([&] {
                             expectWithinRule(apply(left, right), want, schedule.drop, accepts,
                                              "the result");
                           });
                           expectDroppingThrown(thrown, wantThrown, oneMatrix, mismatchText);
                         });
  // The results above died inside their lambdas, so the exact pairing is run once more to have one
  // to keep. This call has no attempt around it here, so a refusal would end the step as a
  // failure, hence the test on wantThrown first.
  if (wantThrown.nothing()) keepResult(apply(*a.matrices[Exact], *b.matrices[Exact]), want);
}

void Session::add() { combine(false); }
void Session::subtract() { combine(true); }

// The operands are drawn left first, then right, and a missing one ends the step before any matrix
// is touched.
void Session::combine(bool subtracting) {
  const std::optional<Operand> a = pickOperand();
  if (!a) return;
  const std::optional<Operand> b = pickOperand();
  if (!b) return;
  const char* mismatchText =
      subtracting ? "subtract: incompatible matrices" : "add: incompatible matrices";
  // Both counts must agree, not just the number of elements: 2x3 and 3x2 hold six values each and
  // still do not fit. The loop below also relies on this, since it walks both value arrays with
  // one index.
  const bool fits = a->model.rows == b->model.rows && a->model.cols == b->model.cols;
  // A shape mismatch takes precedence over a refused read, so two operands of different shape must
  // give the mismatch text even when one of them is a view that would refuse.
  const Thrown wantThrown = fits ? refusalOf(pairwiseRefusal(*a, *b)) : matrixError(mismatchText);
  Model want;
  if (wantThrown.nothing()) {
    want = Model::zeros(a->model.rows, a->model.cols);
    for (std::size_t k = 0; k < want.values.size(); ++k) {
      // The operands are widened first, since 2147483647 + 1 would overflow an int, which is
      // undefined. As std::int64_t the sum is 2147483648, and wrap32 then reduces it.
      const std::int64_t x = a->model.values[k];
      const std::int64_t y = b->model.values[k];
      want.values[k] = wrap32(subtracting ? x - y : x + y);
    }
  }
  binary(
      *a, *b, want, wantThrown, mismatchText,
      [subtracting](const Matrix<int>& left, const Matrix<int>& right) {
        return subtracting ? left.subtract(right) : left.add(right);
      },
      sameElement(want));
}

void Session::multiply() {
  const std::optional<Operand> a = pickOperand();
  if (!a) return;
  const std::optional<Operand> b = pickOperand();
  if (!b) return;
  const char* mismatchText = "multiply: incompatible matrices";
  // Only the inner counts must agree: 2x3 times 3x4 fits and gives 2x4, while 2x3 times 2x3 does
  // not fit.
  const bool fits = a->model.cols == b->model.rows;
  const Thrown wantThrown = fits ? refusalOf(productRefusal(*a, *b)) : matrixError(mismatchText);
  const Model want = wantThrown.nothing() ? matrix_fuzz::product(a->model, b->model) : Model{};
  // Unlike add and subtract, this passes partialProducts as the accepted values: an element is a
  // sum along the inner dimension, and a count that falls during the call can cut that sum short.
  binary(
      *a, *b, want, wantThrown, mismatchText,
      [](const Matrix<int>& left, const Matrix<int>& right) { return left.multiply(right); },
      partialProducts(a->model, b->model));
}

// An operation of one operand that returns a matrix, which throws nothing of its own but what
// the operand refuses (wantThrown): each implementation's result against the model, then a
// dropping-counts twin's against the rule, and the exact result now and then kept.
template <typename Apply>
void Session::unary(const Operand& operand, const Model& want, const Thrown& wantThrown,
                    Apply apply) {
  onEach(operand, [&](const Matrix<int>& m) {
    expectThrown(attempt([&] { expectEqual(apply(m), want, "the result"); }), wantThrown);
  });
  // Every error that can be expected here comes from reading the operand, so this one test also
  // keeps out the operands that no twin can be copied from.
  if (!wantThrown.nothing()) return;
  const DropSchedule schedule = pickSchedule();
  onDroppingTwin(operand, schedule, bytesOf<int>(want), [&](const Matrix<int>& twin) {
    // With a single operand there is no second shape to disagree with, so a twin has to get
    // through without throwing, whereas binary must allow for the mismatch text.
    expectThrown(attempt([&] {
                   expectWithinRule(apply(twin), want, schedule.drop, sameElement(want),
                                    "the result");
                 }),
                 nothingThrown);
  });
  keepResult(apply(*operand.matrices[Exact]), want);
}

void Session::addScalar() {
  const std::optional<Operand> operand = pickOperand();
  if (!operand) return;
  const int scalar = pickValue();
  // The model adds in 64 bits, so a value of 2147483647 and a scalar of 1 do not overflow in the
  // lambda.
  unary(*operand, operand->model.map([scalar](std::int64_t v) { return v + scalar; }),
        refusalOf(rowMajorRefusal(*operand)),
        [scalar](const Matrix<int>& m) { return m.add(scalar); });
}

void Session::transpose() {
  const std::optional<Operand> operand = pickOperand();
  if (!operand) return;
  // The refusal is looked up in column-major order because the result's rows are the operand's
  // columns. Where a view refuses at both (1,2) and (2,1), the two orders meet a different element
  // first, and so possibly a different text.
  unary(*operand, matrix_fuzz::transposed(operand->model), refusalOf(columnMajorRefusal(*operand)),
        [](const Matrix<int>& m) { return m.transpose(); });
}

// m * s or s * m.
void Session::scalarProduct() {
  const std::optional<Operand> operand = pickOperand();
  if (!operand) return;
  const int scalar = pickValue();
  const bool scalarFirst = input.consumeBool();
  // The table has already set the name to "m * s"; it is replaced before the calls so that a
  // failure names the form that was really run.
  if (scalarFirst) operationName = "s * m";
  unary(*operand, operand->model.map([scalar](std::int64_t v) { return v * scalar; }),
        refusalOf(rowMajorRefusal(*operand)), [scalar, scalarFirst](const Matrix<int>& m) {
          return scalarFirst ? scalar * m : m * scalar;
        });
}

void Session::scalarDifference() {
  const std::optional<Operand> operand = pickOperand();
  if (!operand) return;
  const int scalar = pickValue();
  // The model subtracts directly in 64 bits. Adding the negated scalar as an int would overflow
  // for -2147483648.
  unary(*operand, operand->model.map([scalar](std::int64_t v) { return v - scalar; }),
        refusalOf(rowMajorRefusal(*operand)),
        [scalar](const Matrix<int>& m) { return m - scalar; });
}

void Session::negation() {
  const std::optional<Operand> operand = pickOperand();
  if (!operand) return;
  // Negating -2147483648 gives 2147483648, which fits the 64-bit parameter but not an int.
  unary(*operand, operand->model.map([](std::int64_t v) { return -v; }),
        refusalOf(rowMajorRefusal(*operand)), [](const Matrix<int>& m) { return -m; });
}

// +=, -= or *= with a matrix on the right: the result, then its assignment to the left operand.
// Mixed pairings go to copies of a target slot, as for assign; a refused one changes nothing.
void Session::compoundAssign() {
  static const char* const names[] = {"operator+=", "operator-=", "operator*="};
  static const char* const mismatchTexts[] = {"add: incompatible matrices",
                                              "subtract: incompatible matrices",
                                              "multiply: incompatible matrices"};
  // This number indexes both tables and also selects the branch in fits, result and apply: 0 is
  // +=, 1 is -=, 2 is *=. All of these must change together if an operator is added.
  const int which = input.consumeIntegralInRange<int>(0, 2);
  operationName = names[which];
  const char* mismatchText = mismatchTexts[which];
  const Target target = pickTarget();
  const std::optional<Operand> operand = pickOperand();
  if (!operand) return;
  const Operand left = targetOperand(target);
  const Model& before = left.model;
  const Model& b = operand->model;
  const bool fits =
      which == 2 ? before.cols == b.rows : before.rows == b.rows && before.cols == b.cols;
  // Null stands for no refused read. It is also null when the shapes do not fit, because the
  // mismatch is then reported before any element is read.
  const char* const refusal = !fits        ? nullptr
                              : which == 2 ? productRefusal(left, *operand)
                                           : pairwiseRefusal(left, *operand);
  // The result starts as a copy of the left operand. For += and -= this supplies the shape, and
  // the loop overwrites each value; for *= the product replaces it whole, shape included.
  Model result = before;
  if (fits && which == 2) result = matrix_fuzz::product(before, b);
  if (fits && which != 2) {
    for (std::size_t k = 0; k < result.values.size(); ++k) {
      result.values[k] =
          wrap32(which == 0 ? before.values[k] + b.values[k] : before.values[k] - b.values[k]);
    }
  }
  // The operator's own reference is passed back so that the callers can compare its address with
  // the left operand's.
  const auto apply = [which](Matrix<int>& into, const Matrix<int>& right) -> Matrix<int>& {
    if (which == 0) return into += right;
    if (which == 1) return into -= right;
    return into *= right;
  };
  if (target.isView()) {
    const ViewedModel view = presented(target);
    // This does more than predict the outcome: writeAll changes the model of the viewed matrix.
    // The result was therefore computed beforehand, and the order of the refusals below decides
    // which text is expected when several apply.
    const Thrown wantThrown = modelOutcome([&] {
      if (!fits) refuse(mismatchText);
      if (refusal != nullptr) refuse(refusal);
      // Assigned as any matrix is assigned to the view.
      if (view.readOnly()) refuse("operator=: read-only view");
      // A product can fit and still not be assignable: a 2x3 view times a 3x4 operand gives 2x4,
      // which the view cannot take. A 3x3 operand gives 2x3 and passes.
      if (result.rows != view.rows() || result.cols != view.cols()) {
        refuse("operator=: incompatible matrices");
      }
      writeAll(view, result);
    });
    // Writes through a view land in a live matrix, so each implementation runs the operation
    // exactly once, with its own kind. The values are not compared here; checkLiveMatrices does
    // that after the step.
    for (std::size_t k = 0; k < ImplementationCount; ++k) {
      matricesUnderTest = targetName(target, k) + " with " + operand->describe(k);
      Matrix<int>& into = targetMatrix(target, k);
      const Matrix<int>* back = nullptr;
      expectThrown(attempt([&] { back = &apply(into, *operand->matrices[k]); }), wantThrown);
      if (wantThrown.nothing() && back != &into) fail("did not return its left operand");
    }
    return;
  }
  const int slot = target.slot;
  const Thrown wantThrown = fits ? refusalOf(refusal) : matrixError(mismatchText);
  // After a refusal the expected left operand is the old one, so check compares contents in both
  // cases and catches an operand that was half changed before the throw.
  const Model& want = wantThrown.nothing() ? result : before;
  const auto check = [&](Matrix<int>& into, const Matrix<int>& right) {
    const Matrix<int>* back = nullptr;
    expectThrown(attempt([&] { back = &apply(into, right); }), wantThrown);
    if (wantThrown.nothing() && back != &into) fail("did not return its left operand");
    expectEqual(into, want, "the left operand");
  };
  // Each mixed pairing gets a fresh copy, so the live matrices keep their old values for the runs
  // that follow. Equal kinds are skipped because the last loop runs them on the live matrices.
  for (std::size_t k = 0; k < ImplementationCount; ++k) {
    for (std::size_t j = 0; j < ImplementationCount; ++j) {
      if (k == j) continue;
      matricesUnderTest =
          std::string("a copy of ") + implementationNames[k] + " with " + operand->describe(j);
      // The temporary pointer returned by make lives until the end of this full expression, so the
      // copy outlasts the whole check.
      check(*make(k, matrixAt(slot, k)), *operand->matrices[j]);
    }
  }
  if (!operand->stale()) {
    const DropSchedule schedule = pickSchedule();
    onDroppingPairs<true>(left, *operand, schedule, bytesOf<int>(want),
                          [&](Matrix<int>& into, const Matrix<int>& right, bool oneMatrix) {
                            const Thrown thrown = attempt([&] { apply(into, right); });
                            // The left operand is itself a twin here, so its counts are settled
                            // before the comparisons below read it.
                            settleCounts(into);
                            expectDroppingThrown(thrown, wantThrown, oneMatrix, mismatchText);
                            // The branch follows what was really thrown, not wantThrown: a twin
                            // may fail with the mismatch text although the true shapes fit, and
                            // its left operand must then still hold the old values.
                            if (!thrown.nothing()) {
                              expectEqual(into, before, "the left operand");
                            } else if (which == 2) {
                              expectWithinRule(into, want, schedule.drop,
                                               partialProducts(before, b), "the left operand");
                            } else {
                              expectWithinRule(into, want, schedule.drop, sameElement(want),
                                               "the left operand");
                            }
                          });
  }
  // Last, since the operand may be the target or a view of it.
  for (std::size_t k = 0; k < ImplementationCount; ++k) {
    // With m += m an element of 3 becomes 6 here. Copies or twins made after this loop would start
    // from 6 and disagree with the expected result.
    matricesUnderTest = std::string(implementationNames[k]) + " with " + operand->describe(k);
    check(matrixAt(slot, k), *operand->matrices[k]);
  }
  // On a refusal want is the old model, so this assignment leaves the slot's values as they were.
  modelAt(slot) = want;
}

// +=, -= or *= with a scalar: the result, then its assignment to the left operand.
void Session::compoundAssignScalar() {
  static const char* const names[] = {"operator+= (scalar)", "operator-= (scalar)",
                                      "operator*= (scalar)"};
  const int which = input.consumeIntegralInRange<int>(0, 2);
  operationName = names[which];
  const Target target = pickTarget();
  const int scalar = pickValue();
  const Operand left = targetOperand(target);
  const Model want = left.model.map([which, scalar](std::int64_t v) {
    return which == 0 ? v + scalar : which == 1 ? v - scalar : v * scalar;
  });
  const auto apply = [which, scalar](Matrix<int>& m) -> Matrix<int>& {
    if (which == 0) return m += scalar;
    if (which == 1) return m -= scalar;
    return m *= scalar;
  };
  if (target.isView()) {
    const ViewedModel view = presented(target);
    // A scalar cannot change the shape, so no shape test is needed. The reads come before the
    // assignment, so a read-only view that also refuses a read reports the read.
    const Thrown wantThrown = modelOutcome([&] {
      if (const char* text = rowMajorRefusal(left)) refuse(text);
      if (view.readOnly()) refuse("operator=: read-only view");
      writeAll(view, want);
    });
    onEach(target, [&](Matrix<int>& m) {
      const Matrix<int>* back = nullptr;
      expectThrown(attempt([&] { back = &apply(m); }), wantThrown);
      if (wantThrown.nothing() && back != &m) fail("did not return its left operand");
    });
    return;
  }
  const DropSchedule schedule = pickSchedule();
  // The twins run before the live matrices are changed, since want is worked out from the old
  // values and a twin must start from those too.
  onDroppingTwin(left, schedule, bytesOf<int>(want), [&](Matrix<int>& twin) {
    expectThrown(attempt([&] { apply(twin); }), nothingThrown);
    settleCounts(twin);
    expectWithinRule(twin, want, schedule.drop, sameElement(want), "the left operand");
  });
  // The target is a slot's own matrix at this point, so no refusal is expected and the returned
  // reference can be checked without a condition.
  onEach(target, [&](Matrix<int>& m) {
    const Matrix<int>* back = nullptr;
    expectThrown(attempt([&] { back = &apply(m); }), nothingThrown);
    if (back != &m) fail("did not return its left operand");
    expectEqual(m, want, "the left operand");
  });
  modelAt(target.slot) = want;
}

void Session::trace() {
  const std::optional<Operand> operand = pickOperand();
  if (!operand) return;
  const Model& m = operand->model;
  const Thrown wantThrown =
      m.square() ? refusalOf(diagonalRefusal(*operand)) : matrixError("trace: not square");
  // The 0 is never compared: value is checked against want only when nothing is expected to be
  // thrown.
  const std::int64_t want = wantThrown.nothing() ? matrix_fuzz::partialTrace(m, m.rows) : 0;
  onEach(*operand, [&](const Matrix<int>& matrix) {
    int value = 0;
    expectThrown(attempt([&] { value = matrix::trace(matrix); }), wantThrown);
    if (wantThrown.nothing() && value != want) fail("returned " + std::to_string(value));
  });
  if (operand->stale()) return;
  // A falling row count ends the sum early.
  const DropSchedule schedule = pickSchedule();
  // The size is 0 where the other twin runs pass the bytes of a result matrix, because trace
  // returns a plain int.
  onDroppingTwin(*operand, schedule, 0, [&](const Matrix<int>& twin) {
    int value = 0;
    expectThrown(attempt([&] { value = matrix::trace(twin); }), wantThrown);
    if (!wantThrown.nothing()) return;
    bool partial = false;
    // Any prefix of the diagonal is accepted, from no elements to all of them. For a diagonal of
    // 5, 7, -2 the accepted values are 0, 5, 12 and 10; 7 alone would fail.
    for (int count = 0; !partial && count <= m.rows; ++count) {
      partial = value == matrix_fuzz::partialTrace(m, count);
    }
    if (!partial) fail("returned " + std::to_string(value) + ", no partial sum of the diagonal");
  });
}

// The first reads are a copy of m for exponent 1 and the product m * m for a larger one; the 0th
// power reads nothing.
void Session::power() {
  const std::optional<Operand> operand = pickOperand();
  if (!operand) return;
  const int exponent = pickExponent();
  const Model& m = operand->model;
  const char* const refusal = exponent == 1  ? rowMajorRefusal(*operand)
                              : exponent > 1 ? productRefusal(*operand, *operand)
                                             : nullptr;
  // The sign is tested before the shape, so a 2x3 operand with exponent -1 must report the
  // negative exponent. A square operand with exponent 0 succeeds even if it is a view that refuses
  // reads, as refusal is null then.
  const Thrown wantThrown = exponent < 0  ? matrixError("power: negative exponent")
                            : !m.square() ? matrixError("power: not square")
                                          : refusalOf(refusal);
  // The qualification is needed: inside this member an unqualified power would find
  // Session::power, which takes no arguments. The same holds for the matrix::power calls below.
  const Model want = wantThrown.nothing() ? matrix_fuzz::power(m, exponent) : Model{};
  onEach(*operand, [&](const Matrix<int>& matrix) {
    expectThrown(attempt([&] { expectEqual(matrix::power(matrix, exponent), want, "the result"); }),
                 wantThrown);
  });
  if (wantThrown.nothing()) keepResult(matrix::power(*operand->matrices[Exact], exponent), want);
}

}  // namespace matrix_fuzz
