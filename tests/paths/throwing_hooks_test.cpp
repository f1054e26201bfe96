// Exceptions thrown by an overridden get or set: every operation passes them on unchanged and
// leaves every object safe to read, assign and destroy. Leaks of the results that operations build
// along the way show up in the sanitizer and valgrind runs of these tests.
#include <gtest/gtest.h>
#include <matrix/Matrix.h>

#include <functional>
#include <sstream>
#include <string>

#include "support/matrix_test_common.h"

namespace {

using matrix_test::elementsOf;
using matrix_test::numbered;

enum class Hook { Get, Set };

const char* nameOf(Hook hook) { return hook == Hook::Get ? "get" : "set"; }

// The text that the hook throws on the given call, so that a handler can tell which call threw.
std::string hookText(Hook hook, int call) {
  return std::string("hooked ") + nameOf(hook) + ": call " + std::to_string(call);
}

// Throws a MatrixException from its get or set on the k-th call after arm(), then behaves as a
// plain matrix again.
class ThrowingMatrix : public Matrix<int> {
 public:
  explicit ThrowingMatrix(const Matrix<int>& values) : Matrix<int>(values) {}
  ThrowingMatrix(const ThrowingMatrix&) = delete;
  ThrowingMatrix& operator=(const ThrowingMatrix&) = delete;
  using Matrix<int>::operator=;

  void arm(Hook hook, int call) {
    armed = hook;
    callsLeft = call;
    callsMade = 0;
  }
  void disarm() { callsLeft = 0; }

  int get(int row, int col) const override {
    countCall(Hook::Get);
    return Matrix<int>::get(row, col);
  }

  void set(int row, int col, int value) override {
    countCall(Hook::Set);
    Matrix<int>::set(row, col, value);
  }

 private:
  void countCall(Hook hook) const {
    if (hook != armed || callsLeft == 0) return;
    ++callsMade;
    if (--callsLeft == 0) throw MatrixException(hookText(hook, callsMade));
  }

  Hook armed = Hook::Get;
  mutable int callsLeft = 0;
  mutable int callsMade = 0;
};

// The hooked matrix and operands of every shape an operation on it needs: same for add, subtract
// and swap, right for hooked x right, left for left x hooked.
struct HookedOperands {
  explicit HookedOperands(const Matrix<int>& start)
      : hooked(start),
        same(start),
        right(numbered(start.getCols(), 2)),
        left(numbered(2, start.getRows())) {}

  ThrowingMatrix hooked;
  Matrix<int> same;
  Matrix<int> right;
  Matrix<int> left;
  std::ostringstream out;
};

TEST(ThrowingHooksTest, EveryOperationPassesTheExceptionOnAndStaysUsable) {
  const Matrix<int> counting{{1, 2, 3}, {4, 5, 6}};
  const Matrix<int> zero(2, 3);
  const Matrix<int> identity{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

  struct Case {
    const char* name;
    const Matrix<int>& start;
    // How many times the operation calls the hooked matrix's get and set.
    int gets;
    int sets;
    // Whether a failure must leave these as they were: true for const operations.
    bool hookedUnchanged;
    bool othersUnchanged;
    std::function<void(HookedOperands&)> run;
  };
  const Case cases[] = {
      {"copy construction", counting, 6, 0, true, true,
       [](HookedOperands& o) { const Matrix<int> copy(o.hooked); }},
      // The copy is made before anything changes, so a failed copy leaves the target alone.
      {"assignment from hooked", counting, 6, 0, true, true,
       [](HookedOperands& o) { o.same = o.hooked; }},
      {"assignment to hooked", counting, 6, 6, false, true,
       [](HookedOperands& o) { o.hooked = o.same; }},
      {"self-assignment", counting, 12, 6, false, true,
       [](HookedOperands& o) {
         const Matrix<int>& source = o.hooked;
         o.hooked = source;
       }},
      // A failed swap gives the other side back its saved values, so the plain operand keeps
      // its own; the hooked one, when it is the other side, too.
      {"swap called on hooked", counting, 6, 6, false, true,
       [](HookedOperands& o) { o.hooked.swap(o.same); }},
      {"swap with hooked", counting, 6, 6, true, true,
       [](HookedOperands& o) { o.same.swap(o.hooked); }},
      {"self-swap", counting, 12, 12, true, true,
       [](HookedOperands& o) { o.hooked.swap(o.hooked); }},
      {"add, hooked left", counting, 6, 0, true, true,
       [](HookedOperands& o) { (void)o.hooked.add(o.same); }},
      {"add, hooked right", counting, 6, 0, true, true,
       [](HookedOperands& o) { (void)o.same.add(o.hooked); }},
      {"subtract, hooked left", counting, 6, 0, true, true,
       [](HookedOperands& o) { (void)o.hooked.subtract(o.same); }},
      {"subtract, hooked right", counting, 6, 0, true, true,
       [](HookedOperands& o) { (void)o.same.subtract(o.hooked); }},
      {"multiply, hooked left", counting, 12, 0, true, true,
       [](HookedOperands& o) { (void)o.hooked.multiply(o.right); }},
      {"multiply, hooked right", counting, 12, 0, true, true,
       [](HookedOperands& o) { (void)o.left.multiply(o.hooked); }},
      {"scalar add", counting, 6, 0, true, true, [](HookedOperands& o) { (void)o.hooked.add(7); }},
      {"transpose", counting, 6, 0, true, true,
       [](HookedOperands& o) { (void)o.hooked.transpose(); }},
      {"rowSwap", counting, 6, 6, false, true, [](HookedOperands& o) { o.hooked.rowSwap(1, 2); }},
      {"rowMultiply", counting, 3, 3, false, true,
       [](HookedOperands& o) { o.hooked.rowMultiply(2, 3); }},
      {"rowAdd", counting, 6, 3, false, true, [](HookedOperands& o) { o.hooked.rowAdd(1, 2, 5); }},
      // Equal operands, an all-zero and an identity matrix make the predicates read everything.
      {"equals called on hooked", counting, 6, 0, true, true,
       [](HookedOperands& o) { (void)o.hooked.equals(o.same); }},
      {"equals with hooked", counting, 6, 0, true, true,
       [](HookedOperands& o) { (void)o.same.equals(o.hooked); }},
      {"isZero", zero, 6, 0, true, true, [](HookedOperands& o) { (void)o.hooked.isZero(); }},
      {"isIdentity", identity, 12, 0, true, true,
       [](HookedOperands& o) { (void)o.hooked.isIdentity(); }},
      {"toString", counting, 6, 0, true, true,
       [](HookedOperands& o) { (void)o.hooked.toString(); }},
      {"print", counting, 6, 0, true, true, [](HookedOperands& o) { o.hooked.print(o.out); }},
  };
  const Matrix<int> replacement{{7, 8}, {9, 10}, {11, 12}};

  for (const Case& c : cases) {
    for (const Hook hook : {Hook::Get, Hook::Set}) {
      const int calls = hook == Hook::Get ? c.gets : c.sets;
      // One call past the last, the operation must complete: the count is exact.
      for (int call = 1; call <= calls + 1; ++call) {
        SCOPED_TRACE(std::string(c.name) + ", " + nameOf(hook) + " throwing on call " +
                     std::to_string(call));
        HookedOperands o(c.start);
        o.hooked.arm(hook, call);
        if (call > calls) {
          EXPECT_NO_THROW(c.run(o));
          continue;
        }
        EXPECT_MATRIX_EXCEPTION(c.run(o), hookText(hook, call));
        o.hooked.disarm();
        EXPECT_EQ(o.out.str(), "");
        if (c.hookedUnchanged) {
          EXPECT_EQ(elementsOf(o.hooked), elementsOf(c.start));
        }
        if (c.othersUnchanged) {
          EXPECT_EQ(elementsOf(o.same), elementsOf(c.start));
          EXPECT_EQ(elementsOf(o.right), elementsOf(numbered(c.start.getCols(), 2)));
          EXPECT_EQ(elementsOf(o.left), elementsOf(numbered(2, c.start.getRows())));
        }
        // Whatever state remains must read, copy and take a new value cleanly.
        for (Matrix<int>* m : {static_cast<Matrix<int>*>(&o.hooked), &o.same}) {
          const Matrix<int> copy(*m);
          EXPECT_EQ(elementsOf(copy), elementsOf(*m));
          *m = replacement;
          EXPECT_EQ(elementsOf(*m), elementsOf(replacement));
        }
      }
    }
  }
}

}  // namespace
