// Every allocating operation, with the k-th allocation made to fail for k = 1, 2, ... until it
// succeeds: bad_alloc comes out, nothing leaks, and every object stays usable.
#include <gtest/gtest.h>
#include <matrix/Matrix.h>
#include <matrix/Views.h>

#include <cstddef>
#include <cstdlib>
#include <functional>
#include <limits>
#include <memory>
#include <new>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "support/matrix_test_common.h"
#include "support/matrix_test_doubles.h"

namespace {

// The replacement operator new consults these. Plain integers, so that no allocation is needed to
// keep them.
struct AllocationState {
  long live = 0;               // allocations not yet released
  long peak = 0;               // the most that live has reached
  std::size_t armedCount = 0;  // allocations attempted since arming
  std::size_t failAt = 0;      // 0 when disarmed; else the attempt that fails
  bool failed = false;         // whether the armed failure has been thrown
} state;

void* allocate(std::size_t size) {
  if (state.failAt != 0 && ++state.armedCount == state.failAt) {
    state.failed = true;
    throw std::bad_alloc();
  }
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) throw std::bad_alloc();
  ++state.live;
  if (state.live > state.peak) state.peak = state.live;
  return p;
}

void release(void* p) noexcept {
  if (p == nullptr) return;
  --state.live;
  std::free(p);
}

}  // namespace

// Kept out of line so that every allocation in the process goes through one pair of symbols: a tool
// that takes them over (valgrind does) then takes over all of them, never half.
[[gnu::noinline]] void* operator new(std::size_t size) { return allocate(size); }
[[gnu::noinline]] void* operator new[](std::size_t size) { return allocate(size); }
[[gnu::noinline]] void operator delete(void* p) noexcept { release(p); }
[[gnu::noinline]] void operator delete[](void* p) noexcept { release(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { release(p); }
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept { release(p); }

namespace {

using matrix_test::ElementRows;
using matrix_test::elementsOf;
using matrix_test::matrixFrom;

// A stream over a fixed array, so that writing to it never allocates: print's own allocations are
// then the only ones made while a failure is armed.
class FixedBuffer : public std::streambuf {
 public:
  FixedBuffer() { setp(data_, data_ + sizeof data_); }
  std::string text() const { return std::string(pbase(), pptr()); }

 private:
  char data_[256];
};

// What an operation produced, copied out of its result before the result is destroyed, into storage
// reserved in advance so that the copy never allocates.
struct RunOutput {
  RunOutput() {
    values.reserve(64);
    text.reserve(256);
  }

  void keep(const Matrix<int>& m) {
    rows = m.getRows();
    cols = m.getCols();
    for (int i = 1; i <= rows; ++i) {
      for (int j = 1; j <= cols; ++j) values.push_back(m.get(i, j));
    }
  }

  int rows = -1;
  int cols = -1;
  std::vector<int> values;  // row by row
  std::string text;
  FixedBuffer buffer;
  std::ostream stream{&buffer};
  const std::ostream* returnedStream = nullptr;
  const Matrix<int>* returnedMatrix = nullptr;
};

// The operands every operation starts from: a and b are 2 x 3, c is 3 x 2.
const ElementRows initialA = {{1, 2, 3}, {4, 5, 6}};
const ElementRows initialB = {{10, 20, 30}, {40, 50, 60}};
const ElementRows initialC = {{1, 0}, {0, 1}, {2, 3}};

// Which class each operand is: a plain Matrix (the direct path), one that only forwards, or one
// that keeps its elements outside its Matrix part as a view does (both the virtual path).
enum class Kind { exact, forwarding, storedElsewhere };

std::unique_ptr<Matrix<int>> operandOf(Kind kind, const ElementRows& values) {
  const Matrix<int> plain = matrixFrom(values);
  switch (kind) {
    case Kind::forwarding:
      return std::make_unique<matrix_test::ForwardingMatrix<int>>(plain);
    case Kind::storedElsewhere:
      return std::make_unique<matrix_test::StoredElsewhereMatrix<int>>(plain);
    case Kind::exact:
      break;
  }
  return std::make_unique<Matrix<int>>(plain);
}

struct Placement {
  const char* name;
  Kind a, b, c;
};

// Every operand plain, then each in turn of each derived kind.
const Placement placements[] = {
    {"all plain", Kind::exact, Kind::exact, Kind::exact},
    {"a forwards", Kind::forwarding, Kind::exact, Kind::exact},
    {"b forwards", Kind::exact, Kind::forwarding, Kind::exact},
    {"c forwards", Kind::exact, Kind::exact, Kind::forwarding},
    {"a stored elsewhere", Kind::storedElsewhere, Kind::exact, Kind::exact},
    {"b stored elsewhere", Kind::exact, Kind::storedElsewhere, Kind::exact},
    {"c stored elsewhere", Kind::exact, Kind::exact, Kind::storedElsewhere},
};

struct Operands {
  explicit Operands(const Placement& placement)
      : ownedA(operandOf(placement.a, initialA)),
        ownedB(operandOf(placement.b, initialB)),
        ownedC(operandOf(placement.c, initialC)) {}
  std::unique_ptr<Matrix<int>> ownedA, ownedB, ownedC;
  Matrix<int>& a = *ownedA;
  Matrix<int>& b = *ownedB;
  Matrix<int>& c = *ownedC;
};

// The operands an operation may change; b never changes.
enum class Changes { nothing, a, aAndC };

enum class AllocationFree { never, whenAIsExact, whenAAndBAreExact };

struct Case {
  const char* name;
  std::function<void(Operands&, RunOutput&)> run;
  // Checks a run that succeeded, including the operands it changes.
  std::function<void(const Operands&, const RunOutput&)> checkSuccess;
  Changes changes;
  // Whether a failed run leaves even the operands that the operation changes as they were.
  bool unchangedOnFailure;
  // Which operands, exactly Matrix, let it allocate nothing: none for most cases; a for an exact
  // matrix swapped with itself, which has nothing to do; a and b for a compound form that writes
  // an exact a in place.
  AllocationFree allocationFree = AllocationFree::never;
};

// False when something else has taken over operator new, as valgrind does unless told
// --soname-synonyms=somalloc=nouserintercepts; no failure could be injected then.
bool replacementIsActive() {
  state.armedCount = 0;
  state.failed = false;
  state.failAt = 1;
  bool active = false;
  try {
    ::operator delete(::operator new(1));
  } catch (const std::bad_alloc&) {
    active = true;
  }
  state.failAt = 0;
  return active;
}

void expectMatrix(const RunOutput& output, int rowCount, int colCount,
                  const std::vector<int>& values) {
  EXPECT_EQ(output.rows, rowCount);
  EXPECT_EQ(output.cols, colCount);
  EXPECT_EQ(output.values, values);
}

TEST(AllocationFailureTest, EveryAllocatingOperationFailsCleanly) {
  ASSERT_TRUE(replacementIsActive()) << "the replacement operator new is not in use";
  const Case cases[] = {
      {"default constructor", [](Operands&, RunOutput& out) { out.keep(Matrix<int>()); },
       [](const Operands&, const RunOutput& out) { expectMatrix(out, 1, 1, {0}); },
       Changes::nothing, false},
      {"sized constructor", [](Operands&, RunOutput& out) { out.keep(Matrix<int>(2, 3)); },
       [](const Operands&, const RunOutput& out) {
         expectMatrix(out, 2, 3, {0, 0, 0, 0, 0, 0});
       },
       Changes::nothing, false},
      {"nested list constructor",
       [](Operands&, RunOutput& out) {
         out.keep(Matrix<int>{{1, 2}, {3, 4}});
       },
       [](const Operands&, const RunOutput& out) {
         expectMatrix(out, 2, 2, {1, 2, 3, 4});
       },
       Changes::nothing, false},
      {"copy constructor",
       [](Operands& ops, RunOutput& out) {
         const Matrix<int> copy(ops.a);
         out.keep(copy);
       },
       [](const Operands&, const RunOutput& out) {
         expectMatrix(out, 2, 3, {1, 2, 3, 4, 5, 6});
       },
       Changes::nothing, false},
      // resize allocates before it releases, so a failure keeps the old shape and values.
      {"resize", [](Operands& ops, RunOutput&) { ops.a.resize(3, 3); },
       [](const Operands& ops, const RunOutput&) {
         EXPECT_EQ(elementsOf(ops.a), (ElementRows{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}));
       },
       Changes::a, true},
      {"swap", [](Operands& ops, RunOutput&) { ops.a.swap(ops.c); },
       [](const Operands& ops, const RunOutput&) {
         EXPECT_EQ(elementsOf(ops.a), initialC);
         EXPECT_EQ(elementsOf(ops.c), initialA);
       },
       Changes::aAndC, true},
      {"swap with itself", [](Operands& ops, RunOutput&) { ops.a.swap(ops.a); },
       [](const Operands& ops, const RunOutput&) { EXPECT_EQ(elementsOf(ops.a), initialA); },
       Changes::a, true, AllocationFree::whenAIsExact},
      {"+=", [](Operands& ops, RunOutput& out) { out.returnedMatrix = &(ops.a += ops.b); },
       [](const Operands& ops, const RunOutput& out) {
         EXPECT_EQ(out.returnedMatrix, &ops.a);
         EXPECT_EQ(elementsOf(ops.a), (ElementRows{{11, 22, 33}, {44, 55, 66}}));
       },
       Changes::a, true, AllocationFree::whenAAndBAreExact},
      {"-=", [](Operands& ops, RunOutput&) { ops.a -= ops.b; },
       [](const Operands& ops, const RunOutput&) {
         EXPECT_EQ(elementsOf(ops.a), (ElementRows{{-9, -18, -27}, {-36, -45, -54}}));
       },
       Changes::a, true, AllocationFree::whenAAndBAreExact},
      {"*= a scalar", [](Operands& ops, RunOutput& out) { out.returnedMatrix = &(ops.a *= 3); },
       [](const Operands& ops, const RunOutput& out) {
         EXPECT_EQ(out.returnedMatrix, &ops.a);
         EXPECT_EQ(elementsOf(ops.a), (ElementRows{{3, 6, 9}, {12, 15, 18}}));
       },
       Changes::a, true, AllocationFree::whenAIsExact},
      {"*= a matrix, a product that needs its own array",
       [](Operands& ops, RunOutput&) { ops.a *= ops.c; },
       [](const Operands& ops, const RunOutput&) {
         EXPECT_EQ(elementsOf(ops.a), (ElementRows{{7, 11}, {16, 23}}));
       },
       Changes::a, true},
      {"assignment", [](Operands& ops, RunOutput& out) { out.returnedMatrix = &(ops.a = ops.c); },
       [](const Operands& ops, const RunOutput& out) {
         EXPECT_EQ(out.returnedMatrix, &ops.a);
         EXPECT_EQ(elementsOf(ops.a), initialC);
       },
       Changes::a, true},
      {"assignment to itself",
       [](Operands& ops, RunOutput& out) {
         const Matrix<int>& self = ops.a;
         out.returnedMatrix = &(ops.a = self);
       },
       [](const Operands& ops, const RunOutput& out) {
         EXPECT_EQ(out.returnedMatrix, &ops.a);
         EXPECT_EQ(elementsOf(ops.a), initialA);
       },
       Changes::a, true},
      {"add", [](Operands& ops, RunOutput& out) { out.keep(ops.a.add(ops.b)); },
       [](const Operands&, const RunOutput& out) {
         expectMatrix(out, 2, 3, {11, 22, 33, 44, 55, 66});
       },
       Changes::nothing, false},
      {"subtract", [](Operands& ops, RunOutput& out) { out.keep(ops.b.subtract(ops.a)); },
       [](const Operands&, const RunOutput& out) {
         expectMatrix(out, 2, 3, {9, 18, 27, 36, 45, 54});
       },
       Changes::nothing, false},
      {"multiply", [](Operands& ops, RunOutput& out) { out.keep(ops.a.multiply(ops.c)); },
       [](const Operands&, const RunOutput& out) {
         expectMatrix(out, 2, 2, {7, 11, 16, 23});
       },
       Changes::nothing, false},
      {"scalar add", [](Operands& ops, RunOutput& out) { out.keep(ops.a.add(-1)); },
       [](const Operands&, const RunOutput& out) {
         expectMatrix(out, 2, 3, {0, 1, 2, 3, 4, 5});
       },
       Changes::nothing, false},
      {"transpose", [](Operands& ops, RunOutput& out) { out.keep(ops.a.transpose()); },
       [](const Operands&, const RunOutput& out) {
         expectMatrix(out, 3, 2, {1, 4, 2, 5, 3, 6});
       },
       Changes::nothing, false},
      {"toString",
       [](Operands& ops, RunOutput& out) {
         const std::string text = ops.a.toString();
         out.text.assign(text.data(), text.size());
       },
       [](const Operands&, const RunOutput& out) {
         EXPECT_EQ(out.text,
                   "+---+---+---+\n|  1|  2|  3|\n+---+---+---+\n|  4|  5|  6|\n"
                   "+---+---+---+");
       },
       Changes::nothing, false},
      {"print",
       [](Operands& ops, RunOutput& out) { out.returnedStream = &ops.c.print(out.stream); },
       [](const Operands&, const RunOutput& out) {
         EXPECT_EQ(out.returnedStream, &out.stream);
         EXPECT_TRUE(out.stream.good());
         EXPECT_EQ(out.buffer.text(),
                   "+---+---+\n|  1|  0|\n+---+---+\n|  0|  1|\n+---+---+\n"
                   "|  2|  3|\n+---+---+");
       },
       Changes::nothing, false},
  };
  // Far more allocations than any of these operations makes; reaching it means a failure is being
  // swallowed or retried.
  constexpr std::size_t attemptLimit = 100;

  for (const Placement& placement : placements) {
    for (const Case& c : cases) {
      SCOPED_TRACE(placement.name);
      SCOPED_TRACE(c.name);
      bool succeeded = false;
      int failedRuns = 0;
      std::size_t failAt = 1;
      for (; !succeeded && failAt <= attemptLimit; ++failAt) {
        SCOPED_TRACE(testing::Message() << "allocation " << failAt << " fails");
        Operands ops(placement);
        RunOutput output;
        const long liveBefore = state.live;

        bool threwBadAlloc = false;
        bool threwOther = false;
        state.armedCount = 0;
        state.failed = false;
        state.failAt = failAt;
        try {
          c.run(ops, output);
          succeeded = true;
        } catch (const std::bad_alloc&) {
          threwBadAlloc = true;
        } catch (...) {
          threwOther = true;
        }
        state.failAt = 0;

        // Any result was destroyed inside the run, and every operand still owns one array.
        EXPECT_EQ(state.live, liveBefore) << "allocations leaked or released twice";
        EXPECT_FALSE(threwOther) << "something other than bad_alloc came out";
        if (succeeded) {
          EXPECT_FALSE(state.failed) << "the failed allocation was swallowed";
          c.checkSuccess(ops, output);
        } else if (threwBadAlloc) {
          ++failedRuns;
          EXPECT_TRUE(state.failed) << "a bad_alloc that was not the injected one";
        }
        const bool keepsChanged = !succeeded && c.unchangedOnFailure;
        if (c.changes == Changes::nothing || keepsChanged) {
          EXPECT_EQ(elementsOf(ops.a), initialA);
        }
        EXPECT_EQ(elementsOf(ops.b), initialB);
        if (c.changes != Changes::aAndC || keepsChanged) {
          EXPECT_EQ(elementsOf(ops.c), initialC);
        }

        // Whatever state the run left, every operand takes a new value and can be destroyed.
        for (Matrix<int>* m : {&ops.a, &ops.b, &ops.c}) {
          *m = Matrix<int>{{7, 8}};
          EXPECT_EQ(elementsOf(*m), (ElementRows{{7, 8}}));
        }
        if (threwOther) break;
      }
      EXPECT_TRUE(succeeded) << "never succeeded within " << attemptLimit << " allocations";
      // A case that allocates must fail its first run; otherwise nothing was tested.
      const bool allocationFree =
          (c.allocationFree == AllocationFree::whenAIsExact && placement.a == Kind::exact) ||
          (c.allocationFree == AllocationFree::whenAAndBAreExact && placement.a == Kind::exact &&
           placement.b == Kind::exact);
      if (!allocationFree) {
        EXPECT_GT(failedRuns, 0) << "no allocation was ever made to fail";
      } else {
        EXPECT_EQ(failedRuns, 0) << "an allocation where none was needed";
      }
    }
  }
}

// How many allocations action makes, none of them made to fail; a MatrixException ends it.
template <typename Action>
std::size_t allocationsMadeBy(const Action& action) {
  state.armedCount = 0;
  state.failed = false;
  state.failAt = std::numeric_limits<std::size_t>::max();  // counts, never fails
  try {
    action();
  } catch (const MatrixException&) {
  }
  state.failAt = 0;
  return state.armedCount;
}

// Ragged rows are refused before any element array is allocated: the one allocation left is the
// exception's own text, which a MatrixException made directly needs as well.
TEST(AllocationFailureTest, RaggedRowsAllocateNoElements) {
  ASSERT_TRUE(replacementIsActive()) << "the replacement operator new is not in use";
  const std::size_t ragged = allocationsMadeBy([] { (void)Matrix<int>{{1, 2, 3}, {4, 5}}; });
  const std::size_t textAlone =
      allocationsMadeBy([] { throw MatrixException("Matrix: rows differ in length"); });
  EXPECT_EQ(ragged, textAlone);
}

// Hands an object's address to code that the compiler cannot see, so that it must build the object
// as written: an allocation that nothing reads may otherwise be left out, and its count with it.
void escape(const void* object) { asm volatile("" : : "r"(object) : "memory"); }

// What large matrices pay for the guarantee that a failed allocation loses no values: the element
// arrays each operation on exact matrices allocates, and how many more than its operands' are
// alive at once. A swap fills a new array for each side, but releases the other side's array
// before it allocates the second; an assignment copies the source and swaps with the copy.
TEST(AllocationFailureTest, ExactMatricesAllocateOnlyWhatTheGuaranteeNeeds) {
  ASSERT_TRUE(replacementIsActive()) << "the replacement operator new is not in use";
  struct Operation {
    const char* name;
    std::function<void(Matrix<int>& a, Matrix<int>& c)> run;
    std::size_t allocations;
    long beyondOperands;  // arrays alive at the peak besides those of a and c
  };
  const Operation operations[] = {
      {"copy construction",
       [](Matrix<int>& a, Matrix<int>&) {
         const Matrix<int> copy(a);
         escape(&copy);
       },
       1, 1},
      {"resize", [](Matrix<int>& a, Matrix<int>&) { a.resize(3, 3); }, 1, 1},
      {"swap", [](Matrix<int>& a, Matrix<int>& c) { a.swap(c); }, 2, 1},
      {"swap with itself", [](Matrix<int>& a, Matrix<int>&) { a.swap(a); }, 0, 0},
      {"assignment", [](Matrix<int>& a, Matrix<int>& c) { a = c; }, 3, 2},
      {"assignment to itself",
       [](Matrix<int>& a, Matrix<int>&) {
         const Matrix<int>& self = a;
         a = self;
       },
       3, 2},
      // The compound forms but the product write their left operand in place, also through the
      // library's views; an operand that shares elements with it otherwise than position by
      // position is read whole into an array first.
      {"a += a", [](Matrix<int>& a, Matrix<int>&) { a += a; }, 0, 0},
      {"a -= a transposed view of c",
       [](Matrix<int>& a, Matrix<int>& c) { a -= TransposedView<int>(c); }, 0, 0},
      {"a += 1, -= 2, *= 3",
       [](Matrix<int>& a, Matrix<int>&) {
         a += 1;
         a -= 2;
         a *= 3;
       },
       0, 0},
      {"a block of a += a block of c",
       [](Matrix<int>& a, Matrix<int>& c) {
         BlockView<int> target(a, 1, 2, 2, 2);
         target += BlockView<int>(c, 2, 1, 2, 2);
       },
       0, 0},
      {"a block += the same block",
       [](Matrix<int>& a, Matrix<int>&) {
         BlockView<int> block(a, 1, 2, 2, 2);
         block += block;
       },
       0, 0},
      {"a view of a view, each scalar form",
       [](Matrix<int>& a, Matrix<int>&) {
         BlockView<int> block(a, 1, 2, 2, 2);
         TransposedView<int> view(block);
         view += 1;
         view -= 2;
         view *= 3;
       },
       0, 0},
      {"a block += an overlapping block",
       [](Matrix<int>& a, Matrix<int>&) {
         BlockView<int> target(a, 1, 1, 2, 2);
         target += BlockView<int>(a, 1, 2, 2, 2);
       },
       1, 1},
      {"a transposed view of c -= a",
       [](Matrix<int>& a, Matrix<int>& c) {
         TransposedView<int> target(c);
         target -= a;
       },
       0, 0},
      {"a square block -= its transpose",
       [](Matrix<int>& a, Matrix<int>&) {
         BlockView<int> block(a, 1, 1, 2, 2);
         block -= TransposedView<int>(block);
       },
       1, 1},
      // The product is made first, then assigned.
      {"a *= c", [](Matrix<int>& a, Matrix<int>& c) { a *= c; }, 4, 3},
  };
  for (const Operation& operation : operations) {
    SCOPED_TRACE(operation.name);
    Matrix<int> a = matrixFrom(initialA);
    Matrix<int> c = matrixFrom(initialC);
    const long operands = state.live;
    state.peak = operands;
    const std::size_t allocations = allocationsMadeBy([&] { operation.run(a, c); });
    // Read before any failure is recorded, which allocates.
    const long peak = state.peak;
    const long after = state.live;
    EXPECT_EQ(allocations, operation.allocations);
    EXPECT_EQ(peak - operands, operation.beyondOperands);
    EXPECT_EQ(after, operands) << "arrays leaked or released twice";
  }
}

// A shape without elements holds no array, and every view's base part is such a shape: making,
// copying or emptying one allocates nothing.
TEST(AllocationFailureTest, EmptyShapesAndViewsAllocateNothing) {
  ASSERT_TRUE(replacementIsActive()) << "the replacement operator new is not in use";
  Matrix<int> viewed{{1, 2}, {3, 4}};
  const Matrix<int> noRows(0, 5);
  Matrix<int> emptied(2, 2);
  // Not const: a writable view is copied only from a writable one.
  TransposedView<int> view(viewed);
  const ReadOnlyBlockView<int> readOnlyBlock(viewed, 1, 1, 2, 1);
  struct Making {
    const char* name;
    std::function<void()> action;
  };
  const Making makings[] = {
      {"Matrix(0, 0)",
       [] {
         const Matrix<int> m(0, 0);
         escape(&m);
       }},
      {"Matrix(0, 3)",
       [] {
         const Matrix<int> m(0, 3);
         escape(&m);
       }},
      {"Matrix(4, 0)",
       [] {
         const Matrix<int> m(4, 0);
         escape(&m);
       }},
      {"Matrix({})",
       [] {
         const Matrix<int> m({});
         escape(&m);
       }},
      {"Matrix{{}}",
       [] {
         const Matrix<int> m{{}};
         escape(&m);
       }},
      {"a copy of a 0 x 5 matrix",
       [&] {
         const Matrix<int> m(noRows);
         escape(&m);
       }},
      {"resize to 0 x 2",
       [&] {
         emptied.resize(0, 2);
         escape(&emptied);
       }},
      {"a transposed view",
       [&] {
         const TransposedView<int> v(viewed);
         escape(&v);
       }},
      {"a block view",
       [&] {
         const BlockView<int> v(viewed, 2, 1, 1, 2);
         escape(&v);
       }},
      {"a read-only transposed view",
       [&] {
         const ReadOnlyTransposedView<int> v(viewed);
         escape(&v);
       }},
      {"a read-only block view",
       [&] {
         const ReadOnlyBlockView<int> v(viewed, 1, 2, 2, 1);
         escape(&v);
       }},
      {"a copy of a view",
       [&] {
         const TransposedView<int> v(view);
         escape(&v);
       }},
      {"a copy of a read-only view",
       [&] {
         const ReadOnlyBlockView<int> v(readOnlyBlock);
         escape(&v);
       }},
  };
  for (const Making& m : makings) {
    SCOPED_TRACE(m.name);
    EXPECT_EQ(allocationsMadeBy(m.action), 0U);
  }
}

}  // namespace
