// The operations that answer about a matrix: equals, isZero, isIdentity, toString and print.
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

// The shapes, then a's element and b's at each position row by row, up to the first difference.
void Session::equals() {
  const std::optional<Operand> a = pickOperand();
  if (!a) return;
  const std::optional<Operand> b = pickOperand();
  if (!b) return;
  bool want = a->model.rows == b->model.rows && a->model.cols == b->model.cols;
  const Thrown wantThrown = modelOutcome([&] {
    for (int i = 1; want && i <= a->model.rows; ++i) {
      for (int j = 1; want && j <= a->model.cols; ++j) {
        if (const char* text = a->refusalAt(i, j)) refuse(text);
        if (const char* text = b->refusalAt(i, j)) refuse(text);
        want = a->model.at(i, j) == b->model.at(i, j);
      }
    }
  });
  onEachPair(*a, *b, [&](const Matrix<int>& left, const Matrix<int>& right) {
    bool got = false;
    expectThrown(attempt([&] { got = left.equals(right); }), wantThrown);
    if (wantThrown.nothing()) expectBool(got, want);
  });
}

// Row by row up to the first element that is not 0.
void Session::isZero() {
  const std::optional<Operand> operand = pickOperand();
  if (!operand) return;
  const Model& m = operand->model;
  bool want = true;
  const Thrown wantThrown = modelOutcome([&] {
    for (int i = 1; want && i <= m.rows; ++i) {
      for (int j = 1; want && j <= m.cols; ++j) {
        if (const char* text = operand->refusalAt(i, j)) refuse(text);
        want = m.at(i, j) == 0;
      }
    }
  });
  onEach(*operand, [&](const Matrix<int>& matrix) {
    bool got = false;
    expectThrown(attempt([&] { got = matrix.isZero(); }), wantThrown);
    if (wantThrown.nothing()) expectBool(got, want);
  });
}

// Square, 1 on the diagonal and 0 elsewhere; 0 x 0 is the identity of size 0. Read row by row up
// to the first element that decides.
void Session::isIdentity() {
  const std::optional<Operand> operand = pickOperand();
  if (!operand) return;
  const Model& m = operand->model;
  bool want = m.square();
  const Thrown wantThrown = modelOutcome([&] {
    for (int i = 1; want && i <= m.rows; ++i) {
      for (int j = 1; want && j <= m.cols; ++j) {
        if (const char* text = operand->refusalAt(i, j)) refuse(text);
        want = m.at(i, j) == (i == j ? 1 : 0);
      }
    }
  });
  onEach(*operand, [&](const Matrix<int>& matrix) {
    bool got = false;
    expectThrown(attempt([&] { got = matrix.isIdentity(); }), wantThrown);
    if (wantThrown.nothing()) expectBool(got, want);
  });
}

void Session::toString() {
  const std::optional<Operand> operand = pickOperand();
  if (!operand) return;
  const Thrown wantThrown = refusalOf(rowMajorRefusal(*operand));
  const std::string want = matrix_fuzz::render(operand->model);
  onEach(*operand, [&](const Matrix<int>& m) {
    std::string text;
    expectThrown(attempt([&] { text = m.toString(); }), wantThrown);
    if (wantThrown.nothing() && text != want) fail("rendered\n" + text);
  });
}

// Formatting set on the stream must not reach the text, and a failed stream takes nothing. The
// text is made first, so a refused read leaves the stream as it was.
void Session::print() {
  const std::optional<Operand> operand = pickOperand();
  if (!operand) return;
  const bool failedStream = input.consumeBool();
  const Thrown wantThrown = refusalOf(rowMajorRefusal(*operand));
  const std::string want =
      failedStream || !wantThrown.nothing() ? "<" : "<" + matrix_fuzz::render(operand->model);
  onEach(*operand, [&](const Matrix<int>& m) {
    std::ostringstream os;
    os << '<' << std::hex << std::setfill('*') << std::setw(9);
    if (failedStream) os.setstate(std::ios_base::failbit);
    const std::ostream* back = &os;
    expectThrown(attempt([&] { back = &m.print(os); }), wantThrown);
    if (back != &os) fail("did not return its stream");
    if (os.str() != want) fail("wrote\n" + os.str());
  });
}

}  // namespace matrix_fuzz
