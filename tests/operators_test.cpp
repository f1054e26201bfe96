// The operators: each gives exactly what the operation it names gives, result or exception, with a
// derived class on either side.
#include <gtest/gtest.h>
#include <matrix/Matrix.h>

#include <climits>
#include <ostream>
#include <sstream>
#include <string>

#include "support/matrix_implementations.h"
#include "support/matrix_test_common.h"

namespace {

using matrix_test::describe;
using matrix_test::observe;
using matrix_test::textOf;

// Two spellings of one operation, the operator and the operation it names, each run on the operands
// and described as text.
struct Spellings {
  // Both members take two operands even where the operation uses one, so that a single table and a
  // single loop serve all cases. Results of different kinds, a matrix, a bool or a stream, become
  // comparable once they are text. The lambdas below convert to these plain pointers because they
  // capture nothing.
  std::string (*viaOperator)(const Matrix<int>&, const Matrix<int>&);
  std::string (*viaOperation)(const Matrix<int>&, const Matrix<int>&);
};

// Written into a stream that already holds text, so that the operator must add to it and return
// that very stream.
std::string written(const std::ostream& returned, const std::ostringstream& os) {
  // Both arguments are evaluated before this body runs, so the text read here already includes
  // what the operator wrote. Comparing addresses shows whether the same stream came back, not
  // merely an equal one.
  return textOf(&returned == &os) + " " + os.str();
}

const Spellings sum = {[](const auto& a, const auto& b) { return describe(a + b); },
                       [](const auto& a, const auto& b) { return describe(a.add(b)); }};
const Spellings difference = {[](const auto& a, const auto& b) { return describe(a - b); },
                              [](const auto& a, const auto& b) { return describe(a.subtract(b)); }};
const Spellings product = {[](const auto& a, const auto& b) { return describe(a * b); },
                           [](const auto& a, const auto& b) { return describe(a.multiply(b)); }};
const Spellings scalarAfter = {[](const auto& m, const auto&) { return describe(m + 7); },
                               [](const auto& m, const auto&) { return describe(m.add(7)); }};
// With the elements 1 to 4 of its case every sum lies beyond INT_MAX, so the two spellings must
// also agree on overflow.
const Spellings scalarBefore = {
    [](const auto& m, const auto&) { return describe(INT_MAX + m); },
    [](const auto& m, const auto&) { return describe(m.add(INT_MAX)); }};
const Spellings equal = {[](const auto& a, const auto& b) { return textOf(a == b); },
                         [](const auto& a, const auto& b) { return textOf(a.equals(b)); }};
// There is no named operation for inequality, so the reference is the negation of equals.
const Spellings unequal = {[](const auto& a, const auto& b) { return textOf(a != b); },
                           [](const auto& a, const auto& b) { return textOf(!a.equals(b)); }};
const Spellings output = {[](const auto& m, const auto&) {
                            std::ostringstream os;
                            os << "> ";
                            return written(os << m, os);
                          },
                          [](const auto& m, const auto&) {
                            std::ostringstream os;
                            os << "> ";
                            return written(m.print(os), os);
                          }};

struct Case {
  const char* name;
  // Refers to one of the constants above, which live as long as the table.
  const Spellings& spellings;
  Matrix<int> left;
  Matrix<int> right;  // unused by m + s, s + m and os << m
};

// The first sum and the first difference each step past the range of int in their last element,
// INT_MAX + 1 and INT_MIN - 1. In the failing product the left side has 3 columns and the right
// side 1 row. A 0 x 0 matrix fills the place of an operand that is not used.
const Case cases[] = {
    {"a + b", sum, {{1, 2}, {3, INT_MAX}}, {{10, 20}, {30, 1}}},
    {"a + b, shapes differ", sum, {{1, 2}}, {{1}, {2}}},
    {"a - b", difference, {{1, 2}, {3, INT_MIN}}, {{10, 20}, {30, 1}}},
    {"a - b, shapes differ", difference, {{1, 2}}, {{1, 2}, {3, 4}}},
    {"a * b", product, {{1, 2, 3}, {4, 5, 6}}, {{1, 0}, {0, 1}, {2, 3}}},
    {"a * b, shapes differ", product, {{1, 2, 3}}, {{1, 2, 3}}},
    {"m + s", scalarAfter, {{1, 2}, {3, 4}}, Matrix<int>(0, 0)},
    {"s + m", scalarBefore, {{1, 2}, {3, 4}}, Matrix<int>(0, 0)},
    {"a == b, equal", equal, {{1, 2}, {3, 4}}, {{1, 2}, {3, 4}}},
    {"a == b, different", equal, {{1, 2}, {3, 4}}, {{1, 2}, {3, 5}}},
    {"a == b, shapes differ", equal, {{1, 2}}, {{1}, {2}}},
    {"a != b, equal", unequal, {{1, 2}, {3, 4}}, {{1, 2}, {3, 4}}},
    {"a != b, different", unequal, {{1, 2}, {3, 4}}, {{0, 2}, {3, 4}}},
    {"os << m", output, {{1, -2}, {30, 400}}, Matrix<int>(0, 0)},
};

using OperatorsTest = matrix_test::ImplementationTest;
MATRIX_INSTANTIATE_FOR_IMPLEMENTATIONS(OperatorsTest);

TEST_P(OperatorsTest, GiveWhatTheNamedOperationsGive) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    forEachPairing(c.left, c.right, [&](const Matrix<int>& left, const Matrix<int>& right) {
      // Both spellings run on the same two objects, and C++ does not fix which of them runs first.
      // That is harmless as long as neither changes its operands, which they receive as const.
      EXPECT_EQ(observe([&] { return c.spellings.viaOperator(left, right); }, {&left, &right}),
                observe([&] { return c.spellings.viaOperation(left, right); }, {&left, &right}));
    });
  }
}

// Answers every operation that an operator names with something of its own: an operator that called
// Matrix's implementation instead of the virtual operation would give another answer.
class TaggedMatrix : public Matrix<int> {
 public:
  // The real values are kept because equals still compares them before turning the answer round.
  explicit TaggedMatrix(const Matrix<int>& values) : Matrix<int>(values) {}
  using Matrix<int>::operator=;

  // The scalar is part of the answer, so passing on a wrong one shows: m + 7 must give {-1, 7}.
  Matrix<int> add(int scalar) const override { return Matrix<int>{{-1, scalar}}; }
  // Each matrix operation answers with its own number, which tells them apart: a difference
  // computed by way of add would show -2 instead of -3. Shapes are not checked, so the mismatched
  // cases yield this answer instead of an exception when the tagged matrix is on the left.
  Matrix<int> add(const Matrix<int>& /*other*/) const override { return Matrix<int>{{-2}}; }
  Matrix<int> subtract(const Matrix<int>& /*other*/) const override { return Matrix<int>{{-3}}; }
  Matrix<int> multiply(const Matrix<int>& /*other*/) const override { return Matrix<int>{{-4}}; }
  // The opposite of the true answer, so equal matrices must give false for == and true for !=. The
  // qualified call avoids recursion.
  bool equals(const Matrix<int>& other) const override { return !Matrix<int>::equals(other); }
  std::ostream& print(std::ostream& os) const override { return os << "<tagged>"; }
};

// The named operation is a virtual call on the left operand, and it sets the expected answer. With
// the tagged matrix on the left, the operator must reach its overrides. With it on the right, the
// left operand's own operation must answer, so an operator that dispatched on the right one would
// differ.
TEST(OperatorDispatchTest, OperatorsCallTheVirtualOperations) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool taggedLeft : {true, false}) {
      SCOPED_TRACE(taggedLeft ? "tagged left operand" : "tagged right operand");
      // The tagged side takes its values from the case's operand in that place, and the other
      // operand becomes a plain matrix.
      const TaggedMatrix tagged(taggedLeft ? c.left : c.right);
      const Matrix<int> exact(taggedLeft ? c.right : c.left);
      // Binding references rather than copying to Matrix<int> keeps the tagged object whole; a
      // copy would lose its overrides.
      const Matrix<int>& left = taggedLeft ? static_cast<const Matrix<int>&>(tagged) : exact;
      const Matrix<int>& right = taggedLeft ? exact : static_cast<const Matrix<int>&>(tagged);
      EXPECT_EQ(observe([&] { return c.spellings.viaOperator(left, right); }, {&left, &right}),
                observe([&] { return c.spellings.viaOperation(left, right); }, {&left, &right}));
    }
  }
}

}  // namespace
