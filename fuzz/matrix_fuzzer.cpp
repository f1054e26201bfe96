// Differential fuzzer: decodes a sequence of operations over a few live matrices and runs each on
// three implementations of the interface (an exact Matrix<int> and the tests' two derived classes
// that must act as one: a ForwardingMatrix, whose overrides only forward to Matrix, and a
// StoredElsewhereMatrix, which keeps its shape and elements outside its Matrix part, left at 0 x 0
// as a view leaves it), in every pairing of operands, and on a plain reference model. Operands that
// are only read are sometimes read-only views of a live matrix, one view per implementation. It
// aborts on the first difference in a result, an exception or any matrix's state.
//
// Operations that compute a matrix also run on a DroppingCountsMatrix, whose counts fall while the
// operation runs. Its results legitimately differ from the model's, and are held to what every
// result must be instead: each element either a value the operation computes at that position from
// the operands' values, or zero.
#include <matrix/Matrix.h>
#include <matrix/Views.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iomanip>
#include <memory>
#include <new>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "dropping_counts_matrix.h"
#include "fuzz_input.h"
#include "reference_model.h"
#include "support/matrix_test_doubles.h"

namespace {

constexpr int slotCount = 4;
constexpr int maxSteps = 64;

// Shapes the library accepts are only built up to this size in each dimension. Anything larger that
// the library would accept (a huge element count, or 0 x INT_MAX, whose loops run two billion
// times) is treated as "would allocate too much" and the step is dropped before the library sees
// it. Negative shapes and shapes past PTRDIFF_MAX bytes are sent all the same, since the library
// refuses them before allocating anything.
constexpr int maxDimension = 12;

using matrix_fuzz::DroppingCountsMatrix;
using matrix_fuzz::DropSchedule;
using matrix_fuzz::Model;
using matrix_fuzz::wrap32;

// What the fuzzer does with a shape: the library allocates it, or refuses it before allocating, or
// it is too large to try.
enum class ShapeClass { Allocated, Refused, TooLarge };

ShapeClass classifyShape(int rowCount, int colCount) {
  if (rowCount < 0 || colCount < 0) return ShapeClass::Refused;
  // Both factors are below 2^31, so the count fits in 64 bits.
  const std::uint64_t count =
      static_cast<std::uint64_t>(rowCount) * static_cast<std::uint64_t>(colCount);
  if (count > static_cast<std::uint64_t>(PTRDIFF_MAX) / sizeof(int)) return ShapeClass::Refused;
  if (rowCount > maxDimension || colCount > maxDimension) return ShapeClass::TooLarge;
  return ShapeClass::Allocated;
}

using matrix_test::basePartIsEmpty;
using matrix_test::ForwardingMatrix;
using matrix_test::StoredElsewhereMatrix;

// The implementations every step runs on; each slot holds one matrix of each.
enum Implementation : std::size_t { Exact, Forwarding, StoredElsewhere, ImplementationCount };
const char* const implementationNames[ImplementationCount] = {
    "the exact matrix", "the forwarding matrix", "the stored-elsewhere matrix"};

// Builds an implementation from what Matrix<T>'s own constructors take: nothing, a shape, or a
// matrix to copy.
template <typename T = int, typename... Args>
std::unique_ptr<Matrix<T>> make(std::size_t implementation, const Args&... args) {
  if (implementation == Exact) return std::make_unique<Matrix<T>>(args...);
  if (implementation == Forwarding) return std::make_unique<ForwardingMatrix<T>>(args...);
  return std::make_unique<StoredElsewhereMatrix<T>>(args...);
}

using SlotMatrices = std::array<std::unique_ptr<Matrix<int>>, ImplementationCount>;
using ReadOnlyViews = std::array<std::unique_ptr<ReadOnlyView<int>>, ImplementationCount>;

// What an operation reads: one matrix of each implementation, all presenting model's values. A
// slot's own matrices, or read-only views of them (viewName then says which).
struct Operand {
  std::array<const Matrix<int>*, ImplementationCount> matrices{};
  Model model;
  const char* viewName = "";

  // Whether both are the same matrices, so that an operation on the two reads each matrix twice.
  bool sameAs(const Operand& other) const { return matrices[Exact] == other.matrices[Exact]; }
  std::string describe(std::size_t implementation) const {
    return viewName + std::string(implementationNames[implementation]);
  }
};

// What a call threw: nothing, or an exception of one of these kinds with its text.
struct Thrown {
  enum Kind { Nothing, MatrixFailure, BadArrayNewLength, BadAlloc, Other };
  Kind kind = Nothing;
  std::string text;

  bool operator==(const Thrown& other) const { return kind == other.kind && text == other.text; }
  bool nothing() const { return kind == Nothing; }
  std::string describe() const {
    static const char* const kinds[] = {"no exception", "MatrixException",
                                        "std::bad_array_new_length", "std::bad_alloc",
                                        "an unknown exception"};
    return std::string(kinds[kind]) + (text.empty() ? "" : " \"" + text + "\"");
  }
};

const Thrown nothingThrown{};
Thrown matrixError(std::string text) { return {Thrown::MatrixFailure, std::move(text)}; }
Thrown refusedShape() { return {Thrown::BadArrayNewLength, std::bad_array_new_length().what()}; }

// Where the last block of leaveStaleValues was; volatile, so that the block cannot be optimised
// away.
unsigned char* volatile lastStaleBlock = nullptr;

// Frees a block of bytes filled with 0xa5 just before an operation allocates its result. Common
// allocators hand the same block out next, so an element the operation leaves unwritten shows
// 0xa5a5a5a5 instead of what was freed last, which is often the very result an earlier run
// computed. AddressSanitizer fills new blocks itself.
void leaveStaleValues(std::size_t bytes) {
  if (bytes == 0) return;
  const std::unique_ptr<unsigned char[]> block(new unsigned char[bytes]);
  volatile unsigned char* const filled = block.get();
  for (std::size_t k = 0; k < bytes; ++k) filled[k] = 0xa5;
  lastStaleBlock = block.get();
}

template <typename T>
std::size_t bytesOf(const Model& m) {
  return m.values.size() * sizeof(T);
}

// A dropping-counts twin asked for its counts from here on gets the stored ones.
void settleCounts(Matrix<int>& m) {
  if (auto* twin = dynamic_cast<DroppingCountsMatrix*>(&m)) twin->settle();
}

// What a result of a dropping-counts twin may hold at (i, j) besides zero.
auto sameElement(const Model& want) {
  return [&want](int i, int j, std::int64_t value) { return value == want.at(i, j); };
}

// The sums of a(i, k) * b(k, j) over k = 1..count, for each count up to a's columns: a left
// operand whose column count falls ends the inner loop early.
auto partialProducts(const Model& a, const Model& b) {
  return [&a, &b](int i, int j, std::int64_t value) {
    std::int64_t sum = 0;
    for (int k = 1; k <= a.cols; ++k) {
      sum = wrap32(sum + a.at(i, k) * b.at(k, j));
      if (sum == value) return true;
    }
    return false;
  };
}

class Session {
 public:
  explicit Session(FuzzInput& provider) : input(provider) {
    for (SlotMatrices& slot : live) {
      for (std::size_t k = 0; k < ImplementationCount; ++k) slot[k] = make(k);
    }
  }

  void run() {
    for (step = 0; step < maxSteps && input.remainingBytes() > 0; ++step) {
      views.clear();
      const unsigned code = input.consumeIntegral<std::uint8_t>() % opCodeCount;
      // An exception that no check expects is reported with the step and the call it left.
      const Thrown escaped = attempt([&] {
        runStep(code);
        checkLiveMatrices();
      });
      if (!escaped.nothing()) fail("threw " + escaped.describe());
    }
  }

 private:
  // Append only: the order fixes the meaning of every committed seed. A step's first byte taken
  // modulo opCodeCount is its operation, so an appended one changes no assigned code; the codes
  // past the last operation do nothing.
  enum class Op : std::uint8_t {
    Construct,
    ConstructDefault,
    CopyConstruct,
    Assign,
    Swap,
    Resize,
    Get,
    Set,
    Add,
    Subtract,
    Multiply,
    AddScalar,
    Transpose,
    RowSwap,
    RowMultiply,
    RowAdd,
    Equals,
    IsZero,
    IsIdentity,
    ToString,
    Print,
    ScalarProduct,
    ScalarDifference,
    Negation,
    CompoundAssign,
    CompoundAssignScalar,
    Trace,
    Power,
    Identity,
    Convert,
    FreeSwap,
    ReadOnlyWrite,
    Count
  };
  static constexpr unsigned opCodeCount = 32;
  static_assert(static_cast<unsigned>(Op::Count) <= opCodeCount, "no free operation code left");

  struct Handler {
    Op op;
    const char* name;
    void (Session::*run)();
  };

  void runStep(unsigned code) {
    static constexpr std::array<Handler, static_cast<std::size_t>(Op::Count)> handlers{{
        {Op::Construct, "sized constructor", &Session::construct},
        {Op::ConstructDefault, "default constructor", &Session::constructDefault},
        {Op::CopyConstruct, "copy constructor", &Session::copyConstruct},
        {Op::Assign, "operator=", &Session::assign},
        {Op::Swap, "swap", &Session::memberSwap},
        {Op::Resize, "resize", &Session::resize},
        {Op::Get, "get", &Session::get},
        {Op::Set, "set", &Session::set},
        {Op::Add, "add", &Session::add},
        {Op::Subtract, "subtract", &Session::subtract},
        {Op::Multiply, "multiply", &Session::multiply},
        {Op::AddScalar, "add (scalar)", &Session::addScalar},
        {Op::Transpose, "transpose", &Session::transpose},
        {Op::RowSwap, "rowSwap", &Session::rowSwap},
        {Op::RowMultiply, "rowMultiply", &Session::rowMultiply},
        {Op::RowAdd, "rowAdd", &Session::rowAdd},
        {Op::Equals, "equals", &Session::equals},
        {Op::IsZero, "isZero", &Session::isZero},
        {Op::IsIdentity, "isIdentity", &Session::isIdentity},
        {Op::ToString, "toString", &Session::toString},
        {Op::Print, "print", &Session::print},
        {Op::ScalarProduct, "m * s", &Session::scalarProduct},
        {Op::ScalarDifference, "m - s", &Session::scalarDifference},
        {Op::Negation, "-m", &Session::negation},
        {Op::CompoundAssign, "compound assignment", &Session::compoundAssign},
        {Op::CompoundAssignScalar, "compound assignment (scalar)", &Session::compoundAssignScalar},
        {Op::Trace, "trace", &Session::trace},
        {Op::Power, "power", &Session::power},
        {Op::Identity, "identity", &Session::identity},
        {Op::Convert, "converting constructor", &Session::convert},
        {Op::FreeSwap, "free swap", &Session::freeSwap},
        {Op::ReadOnlyWrite, "write to a read-only view", &Session::readOnlyWrite},
    }};
    static_assert(
        [] {
          for (std::size_t k = 0; k < handlers.size(); ++k) {
            if (static_cast<std::size_t>(handlers[k].op) != k) return false;
          }
          return true;
        }(),
        "one handler per operation, in the order of Op");
    if (code >= handlers.size()) {
      operationName = "unassigned code";
      return;
    }
    operationName = handlers[code].name;
    (this->*handlers[code].run)();
  }

  static std::size_t slotIndex(int slot) { return static_cast<std::size_t>(slot); }

  int pickSlot() { return input.consumeIntegralInRange<int>(0, slotCount - 1); }

  // Mostly sizes that can be built, sometimes any int at all.
  int pickDimension() {
    if (input.consumeIntegralInRange<int>(0, 3) != 0) {
      return input.consumeIntegralInRange<int>(0, maxDimension);
    }
    return input.consumeIntegral<int>();
  }

  // Mostly near the valid range, so that both sides of every bound come up.
  int pickPosition() {
    if (input.consumeBool()) return input.consumeIntegralInRange<int>(-1, maxDimension + 1);
    return input.consumeIntegral<int>();
  }

  // Small values make equal, zero and identity matrices likely; the rest cover the int range.
  int pickValue() {
    if (input.consumeBool()) return input.consumeIntegralInRange<int>(-2, 2);
    return input.consumeIntegral<int>();
  }

  // Mostly small, so that the products stay few; now and then any int, which for a square matrix
  // means at most 62 products.
  int pickExponent() {
    if (input.consumeIntegralInRange<int>(0, 7) != 0)
      return input.consumeIntegralInRange<int>(-2, 9);
    return input.consumeIntegral<int>();
  }

  // Mostly within the first calls, where a small matrix's loops ask for their bounds. An input
  // that has run out gives the earliest drop.
  int pickCallsBeforeDrop() {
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

  DropSchedule pickSchedule() {
    DropSchedule schedule;
    schedule.rowCallsBeforeDrop = pickCallsBeforeDrop();
    schedule.colCallsBeforeDrop = pickCallsBeforeDrop();
    schedule.drop = input.consumeIntegralInRange<int>(1, 3);
    return schedule;
  }

  Matrix<int>& matrixAt(int slot, std::size_t impl) { return *live[slotIndex(slot)][impl]; }
  Model& modelAt(int slot) { return model[slotIndex(slot)]; }

  Operand slotOperand(int slot) {
    Operand operand;
    for (std::size_t k = 0; k < ImplementationCount; ++k) operand.matrices[k] = &matrixAt(slot, k);
    operand.model = modelAt(slot);
    return operand;
  }

  // A block's place and shape, as the block views take them.
  struct Block {
    int firstRow;
    int firstCol;
    int rowCount;
    int colCount;

    // Whether the block lies inside m; an empty block may start just past its last row or column.
    bool inside(const Model& m) const {
      return firstRow >= 1 && firstCol >= 1 && rowCount >= 0 && colCount >= 0 &&
             firstRow - 1LL + rowCount <= m.rows && firstCol - 1LL + colCount <= m.cols;
    }
  };
  // Mostly a block near m's bounds, so that both sides of each come up; sometimes any ints at all.
  Block pickBlock(const Model& m) {
    Block b{};
    if (input.consumeIntegralInRange<int>(0, 7) == 0) {
      b.firstRow = pickPosition();
      b.firstCol = pickPosition();
      b.rowCount = pickDimension();
      b.colCount = pickDimension();
      return b;
    }
    b.firstRow = input.consumeIntegralInRange<int>(0, m.rows + 1);
    b.firstCol = input.consumeIntegralInRange<int>(0, m.cols + 1);
    b.rowCount = input.consumeIntegralInRange<int>(0, std::max(0, m.rows + 2 - b.firstRow));
    b.colCount = input.consumeIntegralInRange<int>(0, std::max(0, m.cols + 2 - b.firstCol));
    return b;
  }

  // Read-only views of each of the slot's matrices, transposed or a block, and the model of what
  // they present; none when the block does not lie inside the matrix, after checking that each
  // constructor refuses it.
  struct ViewsOf {
    ReadOnlyViews views;
    Model model;
    const char* name;
  };
  std::optional<ViewsOf> makeReadOnlyViews(int slot, bool transposedView) {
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
    const Block b = pickBlock(viewed);
    const bool inside = b.inside(viewed);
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

  // Mostly a slot's matrices, sometimes read-only views of them, kept until the next step; none
  // when a block view was refused, which was then the step's check.
  std::optional<Operand> pickOperand() {
    const int slot = pickSlot();
    const int kind = input.consumeIntegralInRange<int>(0, 7);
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

  [[noreturn]] void fail(const std::string& detail) const {
    std::fprintf(stderr, "matrix_fuzzer: step %d (%s, on %s): %s\n", step, operationName,
                 matricesUnderTest.c_str(), detail.c_str());
    std::abort();
  }

  void checkLiveMatrices() {
    for (int s = 0; s < slotCount; ++s) {
      for (std::size_t k = 0; k < ImplementationCount; ++k) {
        matricesUnderTest = std::string(implementationNames[k]) + " in slot " + std::to_string(s);
        expectEqual(matrixAt(s, k), modelAt(s), "a live matrix");
      }
      if (!basePartIsEmpty(matrixAt(s, StoredElsewhere))) {
        fail("the stored-elsewhere matrix's base part was given a shape");
      }
    }
  }

  // Runs action on the slot's matrix in each implementation.
  template <typename Action>
  void onEach(int slot, Action&& action) {
    for (std::size_t k = 0; k < ImplementationCount; ++k) {
      matricesUnderTest = implementationNames[k];
      action(matrixAt(slot, k));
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

  void expectTwinBaseEmpty(const DroppingCountsMatrix& twin) const {
    if (!basePartIsEmpty(twin)) fail("the dropping-counts twin's base part was given a shape");
  }

  // Runs run(twin) on a dropping-counts twin of the operand, made from its exact matrix. The stale
  // block is left after the twin is made, so that the operation's first allocation takes it.
  template <typename Run>
  void onDroppingTwin(const Operand& operand, const DropSchedule& schedule, std::size_t resultBytes,
                      Run&& run) {
    DroppingCountsMatrix twin(*operand.matrices[Exact], schedule);
    matricesUnderTest = "a dropping-counts twin of " + operand.describe(Exact);
    leaveStaleValues(resultBytes);
    run(twin);
    expectTwinBaseEmpty(twin);
  }

  // Runs run(left, right, oneMatrix) on the pairings of dropping-counts twins with the
  // implementations: a twin of the first operand with each implementation of the second, each
  // implementation of the first with a twin of the second, and twins on both sides, one twin when
  // both operands are the same matrices (oneMatrix). An operation that writes its left operand
  // (writesLeft) gets a copy of each implementation of it.
  template <bool writesLeft, typename Run>
  void onDroppingPairs(const Operand& first, const Operand& second, const DropSchedule& schedule,
                       std::size_t resultBytes, Run&& run) {
    const std::string twinOf = "a dropping-counts twin of ";
    for (std::size_t j = 0; j < ImplementationCount; ++j) {
      DroppingCountsMatrix left(*first.matrices[Exact], schedule);
      matricesUnderTest = twinOf + first.describe(Exact) + " with " + second.describe(j);
      leaveStaleValues(resultBytes);
      run(left, *second.matrices[j], false);
      expectTwinBaseEmpty(left);
    }
    for (std::size_t k = 0; k < ImplementationCount; ++k) {
      DroppingCountsMatrix right(*second.matrices[Exact], schedule);
      matricesUnderTest = first.describe(k) + " with " + twinOf + second.describe(Exact);
      if constexpr (writesLeft) {
        const std::unique_ptr<Matrix<int>> copy = make(k, *first.matrices[k]);
        leaveStaleValues(resultBytes);
        run(*copy, right, false);
      } else {
        leaveStaleValues(resultBytes);
        run(*first.matrices[k], right, false);
      }
      expectTwinBaseEmpty(right);
    }
    if (first.sameAs(second)) {
      DroppingCountsMatrix both(*first.matrices[Exact], schedule);
      matricesUnderTest = "one dropping-counts twin of " + first.describe(Exact) + " on both sides";
      leaveStaleValues(resultBytes);
      run(both, both, true);
      expectTwinBaseEmpty(both);
    } else {
      DroppingCountsMatrix left(*first.matrices[Exact], schedule);
      DroppingCountsMatrix right(*second.matrices[Exact], schedule);
      matricesUnderTest =
          twinOf + first.describe(Exact) + " with " + twinOf + second.describe(Exact);
      leaveStaleValues(resultBytes);
      run(left, right, false);
      expectTwinBaseEmpty(left);
      expectTwinBaseEmpty(right);
    }
  }

  template <typename Action>
  Thrown attempt(Action&& action) {
    try {
      action();
      return nothingThrown;
    } catch (const MatrixException& e) {
      std::ostringstream os;
      os << e;
      if (os.str() != "Matrix Exception: " + e.getName()) {
        fail("operator<< wrote \"" + os.str() + "\"");
      }
      return matrixError(e.getName());
    } catch (const std::bad_array_new_length& e) {
      return {Thrown::BadArrayNewLength, e.what()};
    } catch (const std::bad_alloc& e) {
      return {Thrown::BadAlloc, e.what()};
    } catch (...) {
      return {Thrown::Other, ""};
    }
  }

  void expectThrown(const Thrown& got, const Thrown& want) const {
    if (!(got == want)) fail("library threw " + got.describe() + ", model " + want.describe());
  }

  // What a run with a dropping-counts twin may throw: what the model throws, since each of the
  // twin's counts answers the stored count first and so every shape test sees the model's shapes;
  // and when one twin is both operands, also the operation's mismatch text, since the second
  // answer of each count may already have dropped.
  void expectDroppingThrown(const Thrown& got, const Thrown& want, bool oneMatrix,
                            const char* mismatchText) const {
    if (got == want) return;
    if (oneMatrix && want.nothing() && got == matrixError(mismatchText)) return;
    fail("library threw " + got.describe() + ", model " + want.describe());
  }

  template <typename T>
  void expectEqual(const Matrix<T>& got, const Model& want, const char* what) const {
    if (got.getRows() != want.rows || got.getCols() != want.cols) {
      fail(std::string(what) + " is " + std::to_string(got.getRows()) + " x " +
           std::to_string(got.getCols()) + ", model " + std::to_string(want.rows) + " x " +
           std::to_string(want.cols));
    }
    for (int i = 1; i <= want.rows; ++i) {
      for (int j = 1; j <= want.cols; ++j) {
        const T value = got.get(i, j);
        if (static_cast<std::int64_t>(value) != want.at(i, j)) {
          fail(std::string(what) + " holds " + std::to_string(value) + " at (" + std::to_string(i) +
               ", " + std::to_string(j) + "), model " + std::to_string(want.at(i, j)));
        }
      }
    }
  }

  // A result of a run with a dropping-counts twin: each count is the model's, or the model's less
  // the drop, as the twin answered it; and every element is zero or a value that accepts(i, j,
  // value) finds the operation computes at (i, j) from the operands' values.
  template <typename T, typename Accepts>
  void expectWithinRule(const Matrix<T>& got, const Model& want, int drop, Accepts&& accepts,
                        const char* what) const {
    const int rows = got.getRows();
    const int cols = got.getCols();
    const auto answered = [drop](int count, int modelCount) {
      return count == modelCount || count == std::max(0, modelCount - drop);
    };
    if (!answered(rows, want.rows) || !answered(cols, want.cols)) {
      fail(std::string(what) + " is " + std::to_string(rows) + " x " + std::to_string(cols) +
           ", model " + std::to_string(want.rows) + " x " + std::to_string(want.cols) +
           ", counts dropping by " + std::to_string(drop));
    }
    for (int i = 1; i <= rows; ++i) {
      for (int j = 1; j <= cols; ++j) {
        const auto value = static_cast<std::int64_t>(got.get(i, j));
        if (value != 0 && !accepts(i, j, value)) {
          fail(std::string(what) + " holds " + std::to_string(value) + " at (" + std::to_string(i) +
               ", " + std::to_string(j) +
               "), neither zero nor a value the operation computes there; model " +
               std::to_string(want.at(i, j)));
        }
      }
    }
  }

  void expectBool(bool got, bool want) const {
    if (got != want) fail(std::string("library answered ") + (got ? "true" : "false"));
  }

  // Every implementation's result has been checked; sometimes the exact one's is kept in a slot, so
  // that later steps work on computed values too.
  void keepResult(const Matrix<int>& result, Model want) {
    if (!input.consumeBool()) return;
    const int slot = pickSlot();
    for (std::size_t k = 0; k < ImplementationCount; ++k)
      live[slotIndex(slot)][k] = make(k, result);
    modelAt(slot) = std::move(want);
  }

  // A slot and a shape for it, read in that order, with what giving the shape must do; none for a
  // shape too large to try.
  struct ShapeRequest {
    int slot;
    int rowCount;
    int colCount;
    Thrown wantThrown;
  };
  std::optional<ShapeRequest> pickShapeRequest() {
    const int slot = pickSlot();
    const int rowCount = pickDimension();
    const int colCount = pickDimension();
    const ShapeClass shapeClass = classifyShape(rowCount, colCount);
    if (shapeClass == ShapeClass::TooLarge) return std::nullopt;
    return ShapeRequest{slot, rowCount, colCount,
                        shapeClass == ShapeClass::Refused ? refusedShape() : nothingThrown};
  }

  void construct() {
    const std::optional<ShapeRequest> request = pickShapeRequest();
    if (!request) return;
    SlotMatrices fresh;
    for (std::size_t k = 0; k < ImplementationCount; ++k) {
      matricesUnderTest = implementationNames[k];
      expectThrown(attempt([&] { fresh[k] = make(k, request->rowCount, request->colCount); }),
                   request->wantThrown);
    }
    if (!request->wantThrown.nothing()) return;
    live[slotIndex(request->slot)] = std::move(fresh);
    modelAt(request->slot) = Model::zeros(request->rowCount, request->colCount);
  }

  void constructDefault() {
    const int slot = pickSlot();
    for (std::size_t k = 0; k < ImplementationCount; ++k) live[slotIndex(slot)][k] = make(k);
    modelAt(slot) = Model{};
  }

  // Each implementation copies each; the same-kind copies are kept.
  void copyConstruct() {
    const int target = pickSlot();
    const std::optional<Operand> source = pickOperand();
    if (!source) return;
    SlotMatrices fresh;
    for (std::size_t k = 0; k < ImplementationCount; ++k) {
      for (std::size_t j = 0; j < ImplementationCount; ++j) {
        matricesUnderTest = std::string(implementationNames[k]) + " copying " + source->describe(j);
        std::unique_ptr<Matrix<int>> copy = make(k, *source->matrices[j]);
        expectEqual(*copy, source->model, "the copy");
        if (k == j) fresh[k] = std::move(copy);
      }
    }
    live[slotIndex(target)] = std::move(fresh);
    modelAt(target) = source->model;
  }

  // Mixed pairings go to copies of the target, so that the live matrices are assigned from their
  // own kind, which includes assigning a matrix to itself.
  void assign() {
    const int target = pickSlot();
    const std::optional<Operand> source = pickOperand();
    if (!source) return;
    const auto assignInto = [&](Matrix<int>& into, const Matrix<int>& from) {
      Matrix<int>& back = (into = from);
      if (&back != &into) fail("did not return its target");
      expectEqual(into, source->model, "the target");
    };
    for (std::size_t k = 0; k < ImplementationCount; ++k) {
      for (std::size_t j = 0; j < ImplementationCount; ++j) {
        if (k == j) continue;
        matricesUnderTest =
            std::string("a copy of ") + implementationNames[k] + " from " + source->describe(j);
        assignInto(*make(k, matrixAt(target, k)), *source->matrices[j]);
      }
    }
    for (std::size_t k = 0; k < ImplementationCount; ++k) {
      matricesUnderTest = std::string(implementationNames[k]) + " from " + source->describe(k);
      assignInto(matrixAt(target, k), *source->matrices[k]);
    }
    modelAt(target) = source->model;
  }

  void memberSwap() {
    exchange([](Matrix<int>& a, Matrix<int>& b) { a.swap(b); });
  }

  // The free swap as a caller writes it, found by argument-dependent lookup.
  void freeSwap() {
    exchange([](Matrix<int>& a, Matrix<int>& b) {
      using std::swap;
      swap(a, b);
    });
  }

  // A swap as assign does it: mixed pairings on copies, then each kind with its own.
  template <typename Swapper>
  void exchange(Swapper swapper) {
    const int first = pickSlot();
    const int second = pickSlot();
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

  void resize() {
    const std::optional<ShapeRequest> request = pickShapeRequest();
    if (!request) return;
    // A refused shape leaves the matrix as it was: the new array is allocated first.
    onEach(request->slot, [&](Matrix<int>& m) {
      expectThrown(attempt([&] { m.resize(request->rowCount, request->colCount); }),
                   request->wantThrown);
    });
    if (request->wantThrown.nothing())
      modelAt(request->slot) = Model::zeros(request->rowCount, request->colCount);
  }

  void get() {
    const std::optional<Operand> operand = pickOperand();
    if (!operand) return;
    const int row = pickPosition();
    const int col = pickPosition();
    const Model& m = operand->model;
    const Thrown wantThrown = !m.hasRow(row)   ? matrixError("get: OOB row")
                              : !m.hasCol(col) ? matrixError("get: OOB column")
                                               : nothingThrown;
    onEach(*operand, [&](const Matrix<int>& matrix) {
      int value = 0;
      expectThrown(attempt([&] { value = matrix.get(row, col); }), wantThrown);
      if (wantThrown.nothing() && value != m.at(row, col))
        fail("returned " + std::to_string(value));
    });
  }

  void set() {
    const int slot = pickSlot();
    const int row = pickPosition();
    const int col = pickPosition();
    const int value = pickValue();
    Model& m = modelAt(slot);
    const Thrown wantThrown = !m.hasRow(row)   ? matrixError("set: OOB row")
                              : !m.hasCol(col) ? matrixError("set: OOB column")
                                               : nothingThrown;
    onEach(slot, [&](Matrix<int>& matrix) {
      expectThrown(attempt([&] { matrix.set(row, col, value); }), wantThrown);
    });
    if (wantThrown.nothing()) m.at(row, col) = value;
  }

  // An operation of two operands that returns a matrix: every pairing of implementations against
  // the model, then the pairings with dropping-counts twins against the rule, and the exact
  // pairing's result now and then kept.
  template <typename Apply, typename Accepts>
  void binary(const Operand& a, const Operand& b, const Model& want, const Thrown& wantThrown,
              const char* mismatchText, Apply apply, Accepts accepts) {
    onEachPair(a, b, [&](const Matrix<int>& left, const Matrix<int>& right) {
      expectThrown(attempt([&] { expectEqual(apply(left, right), want, "the result"); }),
                   wantThrown);
    });
    const DropSchedule schedule = pickSchedule();
    onDroppingPairs<false>(a, b, schedule, bytesOf<int>(want),
                           [&](const Matrix<int>& left, const Matrix<int>& right, bool oneMatrix) {
                             const Thrown thrown = attempt([&] {
                               expectWithinRule(apply(left, right), want, schedule.drop, accepts,
                                                "the result");
                             });
                             expectDroppingThrown(thrown, wantThrown, oneMatrix, mismatchText);
                           });
    if (wantThrown.nothing()) keepResult(apply(*a.matrices[Exact], *b.matrices[Exact]), want);
  }

  void add() { combine(false); }
  void subtract() { combine(true); }

  void combine(bool subtracting) {
    const std::optional<Operand> a = pickOperand();
    if (!a) return;
    const std::optional<Operand> b = pickOperand();
    if (!b) return;
    const char* mismatchText =
        subtracting ? "subtract: incompatible matrices" : "add: incompatible matrices";
    const bool fits = a->model.rows == b->model.rows && a->model.cols == b->model.cols;
    Model want;
    if (fits) {
      want = Model::zeros(a->model.rows, a->model.cols);
      for (std::size_t k = 0; k < want.values.size(); ++k) {
        const std::int64_t x = a->model.values[k];
        const std::int64_t y = b->model.values[k];
        want.values[k] = wrap32(subtracting ? x - y : x + y);
      }
    }
    binary(
        *a, *b, want, fits ? nothingThrown : matrixError(mismatchText), mismatchText,
        [subtracting](const Matrix<int>& left, const Matrix<int>& right) {
          return subtracting ? left.subtract(right) : left.add(right);
        },
        sameElement(want));
  }

  void multiply() {
    const std::optional<Operand> a = pickOperand();
    if (!a) return;
    const std::optional<Operand> b = pickOperand();
    if (!b) return;
    const char* mismatchText = "multiply: incompatible matrices";
    const bool fits = a->model.cols == b->model.rows;
    const Model want = fits ? matrix_fuzz::product(a->model, b->model) : Model{};
    binary(
        *a, *b, want, fits ? nothingThrown : matrixError(mismatchText), mismatchText,
        [](const Matrix<int>& left, const Matrix<int>& right) { return left.multiply(right); },
        partialProducts(a->model, b->model));
  }

  // An operation of one operand that returns a matrix, which throws nothing of its own: each
  // implementation's result against the model, then a dropping-counts twin's against the rule,
  // and the exact result now and then kept.
  template <typename Apply>
  void unary(const Operand& operand, const Model& want, Apply apply) {
    onEach(operand, [&](const Matrix<int>& m) {
      expectThrown(attempt([&] { expectEqual(apply(m), want, "the result"); }), nothingThrown);
    });
    const DropSchedule schedule = pickSchedule();
    onDroppingTwin(operand, schedule, bytesOf<int>(want), [&](const Matrix<int>& twin) {
      expectThrown(attempt([&] {
                     expectWithinRule(apply(twin), want, schedule.drop, sameElement(want),
                                      "the result");
                   }),
                   nothingThrown);
    });
    keepResult(apply(*operand.matrices[Exact]), want);
  }

  void addScalar() {
    const std::optional<Operand> operand = pickOperand();
    if (!operand) return;
    const int scalar = pickValue();
    unary(*operand, operand->model.map([scalar](std::int64_t v) { return v + scalar; }),
          [scalar](const Matrix<int>& m) { return m.add(scalar); });
  }

  void transpose() {
    const std::optional<Operand> operand = pickOperand();
    if (!operand) return;
    unary(*operand, matrix_fuzz::transposed(operand->model),
          [](const Matrix<int>& m) { return m.transpose(); });
  }

  // m * s or s * m.
  void scalarProduct() {
    const std::optional<Operand> operand = pickOperand();
    if (!operand) return;
    const int scalar = pickValue();
    const bool scalarFirst = input.consumeBool();
    if (scalarFirst) operationName = "s * m";
    unary(*operand, operand->model.map([scalar](std::int64_t v) { return v * scalar; }),
          [scalar, scalarFirst](const Matrix<int>& m) {
            return scalarFirst ? scalar * m : m * scalar;
          });
  }

  void scalarDifference() {
    const std::optional<Operand> operand = pickOperand();
    if (!operand) return;
    const int scalar = pickValue();
    unary(*operand, operand->model.map([scalar](std::int64_t v) { return v - scalar; }),
          [scalar](const Matrix<int>& m) { return m - scalar; });
  }

  void negation() {
    const std::optional<Operand> operand = pickOperand();
    if (!operand) return;
    unary(*operand, operand->model.map([](std::int64_t v) { return -v; }),
          [](const Matrix<int>& m) { return -m; });
  }

  // +=, -= or *= with a matrix on the right. Mixed pairings go to copies of the target, as for
  // assign; a refused one changes nothing.
  void compoundAssign() {
    static const char* const names[] = {"operator+=", "operator-=", "operator*="};
    static const char* const mismatchTexts[] = {"add: incompatible matrices",
                                                "subtract: incompatible matrices",
                                                "multiply: incompatible matrices"};
    const int which = input.consumeIntegralInRange<int>(0, 2);
    operationName = names[which];
    const char* mismatchText = mismatchTexts[which];
    const int target = pickSlot();
    const std::optional<Operand> operand = pickOperand();
    if (!operand) return;
    const Model before = modelAt(target);
    const Model& b = operand->model;
    const bool fits =
        which == 2 ? before.cols == b.rows : before.rows == b.rows && before.cols == b.cols;
    Model want = before;
    if (fits && which == 2) want = matrix_fuzz::product(before, b);
    if (fits && which != 2) {
      for (std::size_t k = 0; k < want.values.size(); ++k) {
        want.values[k] =
            wrap32(which == 0 ? before.values[k] + b.values[k] : before.values[k] - b.values[k]);
      }
    }
    const Thrown wantThrown = fits ? nothingThrown : matrixError(mismatchText);
    const auto apply = [which](Matrix<int>& left, const Matrix<int>& right) -> Matrix<int>& {
      if (which == 0) return left += right;
      if (which == 1) return left -= right;
      return left *= right;
    };
    const auto check = [&](Matrix<int>& left, const Matrix<int>& right) {
      const Matrix<int>* back = nullptr;
      expectThrown(attempt([&] { back = &apply(left, right); }), wantThrown);
      if (fits && back != &left) fail("did not return its left operand");
      expectEqual(left, want, "the left operand");
    };
    for (std::size_t k = 0; k < ImplementationCount; ++k) {
      for (std::size_t j = 0; j < ImplementationCount; ++j) {
        if (k == j) continue;
        matricesUnderTest =
            std::string("a copy of ") + implementationNames[k] + " with " + operand->describe(j);
        check(*make(k, matrixAt(target, k)), *operand->matrices[j]);
      }
    }
    const DropSchedule schedule = pickSchedule();
    onDroppingPairs<true>(slotOperand(target), *operand, schedule, bytesOf<int>(want),
                          [&](Matrix<int>& left, const Matrix<int>& right, bool oneMatrix) {
                            const Thrown thrown = attempt([&] { apply(left, right); });
                            settleCounts(left);
                            expectDroppingThrown(thrown, wantThrown, oneMatrix, mismatchText);
                            if (!thrown.nothing()) {
                              expectEqual(left, before, "the left operand");
                            } else if (which == 2) {
                              expectWithinRule(left, want, schedule.drop,
                                               partialProducts(before, b), "the left operand");
                            } else {
                              expectWithinRule(left, want, schedule.drop, sameElement(want),
                                               "the left operand");
                            }
                          });
    // Last, since the operand may be the target or a view of it.
    for (std::size_t k = 0; k < ImplementationCount; ++k) {
      matricesUnderTest = std::string(implementationNames[k]) + " with " + operand->describe(k);
      check(matrixAt(target, k), *operand->matrices[k]);
    }
    modelAt(target) = want;
  }

  // +=, -= or *= with a scalar.
  void compoundAssignScalar() {
    static const char* const names[] = {"operator+= (scalar)", "operator-= (scalar)",
                                        "operator*= (scalar)"};
    const int which = input.consumeIntegralInRange<int>(0, 2);
    operationName = names[which];
    const int slot = pickSlot();
    const int scalar = pickValue();
    const Model want = modelAt(slot).map([which, scalar](std::int64_t v) {
      return which == 0 ? v + scalar : which == 1 ? v - scalar : v * scalar;
    });
    const auto apply = [which, scalar](Matrix<int>& m) -> Matrix<int>& {
      if (which == 0) return m += scalar;
      if (which == 1) return m -= scalar;
      return m *= scalar;
    };
    const DropSchedule schedule = pickSchedule();
    onDroppingTwin(slotOperand(slot), schedule, bytesOf<int>(want), [&](Matrix<int>& twin) {
      expectThrown(attempt([&] { apply(twin); }), nothingThrown);
      settleCounts(twin);
      expectWithinRule(twin, want, schedule.drop, sameElement(want), "the left operand");
    });
    onEach(slot, [&](Matrix<int>& m) {
      const Matrix<int>* back = nullptr;
      expectThrown(attempt([&] { back = &apply(m); }), nothingThrown);
      if (back != &m) fail("did not return its left operand");
      expectEqual(m, want, "the left operand");
    });
    modelAt(slot) = want;
  }

  void trace() {
    const std::optional<Operand> operand = pickOperand();
    if (!operand) return;
    const Model& m = operand->model;
    const Thrown wantThrown = m.square() ? nothingThrown : matrixError("trace: not square");
    const std::int64_t want = m.square() ? matrix_fuzz::partialTrace(m, m.rows) : 0;
    onEach(*operand, [&](const Matrix<int>& matrix) {
      int value = 0;
      expectThrown(attempt([&] { value = ::trace(matrix); }), wantThrown);
      if (wantThrown.nothing() && value != want) fail("returned " + std::to_string(value));
    });
    // A falling row count ends the sum early.
    const DropSchedule schedule = pickSchedule();
    onDroppingTwin(*operand, schedule, 0, [&](const Matrix<int>& twin) {
      int value = 0;
      expectThrown(attempt([&] { value = ::trace(twin); }), wantThrown);
      if (!wantThrown.nothing()) return;
      bool partial = false;
      for (int count = 0; !partial && count <= m.rows; ++count) {
        partial = value == matrix_fuzz::partialTrace(m, count);
      }
      if (!partial) fail("returned " + std::to_string(value) + ", no partial sum of the diagonal");
    });
  }

  void power() {
    const std::optional<Operand> operand = pickOperand();
    if (!operand) return;
    const int exponent = pickExponent();
    const Model& m = operand->model;
    const Thrown wantThrown = exponent < 0  ? matrixError("power: negative exponent")
                              : !m.square() ? matrixError("power: not square")
                                            : nothingThrown;
    const Model want = wantThrown.nothing() ? matrix_fuzz::power(m, exponent) : Model{};
    onEach(*operand, [&](const Matrix<int>& matrix) {
      expectThrown(attempt([&] { expectEqual(::power(matrix, exponent), want, "the result"); }),
                   wantThrown);
    });
    if (wantThrown.nothing()) keepResult(::power(*operand->matrices[Exact], exponent), want);
  }

  // Matrix<int>::identity is static, so there is one call to check.
  void identity() {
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
  void convert() {
    const std::optional<Operand> operand = pickOperand();
    if (!operand) return;
    const Model& want = operand->model;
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
                     expectWithinRule(Matrix<long long>(twin), want, schedule.drop,
                                      sameElement(want), "the long long matrix");
                   }),
                   nothingThrown);
    });
  }

  void rowSwap() {
    const int slot = pickSlot();
    const int row1 = pickPosition();
    const int row2 = pickPosition();
    Model& m = modelAt(slot);
    const bool valid = m.hasRow(row1) && m.hasRow(row2);
    // A row operation that fails its row check changes nothing, which the state check after the
    // step confirms.
    onEach(slot, [&](Matrix<int>& matrix) {
      expectThrown(attempt([&] { matrix.rowSwap(row1, row2); }),
                   valid ? nothingThrown : matrixError("rowSwap: OOB row"));
    });
    if (!valid) return;
    for (int j = 1; j <= m.cols; ++j) std::swap(m.at(row1, j), m.at(row2, j));
  }

  void rowMultiply() {
    const int slot = pickSlot();
    const int row = pickPosition();
    const int factor = pickValue();
    Model& m = modelAt(slot);
    const bool valid = m.hasRow(row);
    onEach(slot, [&](Matrix<int>& matrix) {
      expectThrown(attempt([&] { matrix.rowMultiply(row, factor); }),
                   valid ? nothingThrown : matrixError("rowMultiply: OOB row"));
    });
    if (!valid) return;
    for (int j = 1; j <= m.cols; ++j) m.at(row, j) = wrap32(m.at(row, j) * factor);
  }

  void rowAdd() {
    const int slot = pickSlot();
    const int target = pickPosition();
    const int source = pickPosition();
    const int factor = pickValue();
    Model& m = modelAt(slot);
    const bool valid = m.hasRow(target) && m.hasRow(source);
    onEach(slot, [&](Matrix<int>& matrix) {
      expectThrown(attempt([&] { matrix.rowAdd(target, source, factor); }),
                   valid ? nothingThrown : matrixError("rowAdd: OOB row"));
    });
    if (!valid) return;
    for (int j = 1; j <= m.cols; ++j) {
      m.at(target, j) = wrap32(m.at(target, j) + m.at(source, j) * factor);
    }
  }

  // Every write a read-only view refuses, with the text that names it, before anything is read or
  // written: the state check after the step finds the viewed matrix unchanged.
  void readOnlyWrite() {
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
    const bool sameShape =
        made->model.rows == otherModel.rows && made->model.cols == otherModel.cols;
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

  void equals() {
    const std::optional<Operand> a = pickOperand();
    if (!a) return;
    const std::optional<Operand> b = pickOperand();
    if (!b) return;
    const bool want = a->model.rows == b->model.rows && a->model.cols == b->model.cols &&
                      a->model.values == b->model.values;
    onEachPair(*a, *b, [&](const Matrix<int>& left, const Matrix<int>& right) {
      expectBool(left.equals(right), want);
    });
  }

  void isZero() {
    const std::optional<Operand> operand = pickOperand();
    if (!operand) return;
    bool want = true;
    for (const std::int64_t value : operand->model.values) want = want && value == 0;
    onEach(*operand, [&](const Matrix<int>& m) { expectBool(m.isZero(), want); });
  }

  // Square, 1 on the diagonal and 0 elsewhere; 0 x 0 is the identity of size 0.
  void isIdentity() {
    const std::optional<Operand> operand = pickOperand();
    if (!operand) return;
    const Model& m = operand->model;
    bool want = m.square();
    for (int i = 1; want && i <= m.rows; ++i) {
      for (int j = 1; want && j <= m.cols; ++j) want = m.at(i, j) == (i == j ? 1 : 0);
    }
    onEach(*operand, [&](const Matrix<int>& matrix) { expectBool(matrix.isIdentity(), want); });
  }

  void toString() {
    const std::optional<Operand> operand = pickOperand();
    if (!operand) return;
    const std::string want = matrix_fuzz::render(operand->model);
    onEach(*operand, [&](const Matrix<int>& m) {
      const std::string text = m.toString();
      if (text != want) fail("rendered\n" + text);
    });
  }

  // Formatting set on the stream must not reach the text, and a failed stream takes nothing.
  void print() {
    const std::optional<Operand> operand = pickOperand();
    if (!operand) return;
    const bool failedStream = input.consumeBool();
    const std::string want = failedStream ? "<" : "<" + matrix_fuzz::render(operand->model);
    onEach(*operand, [&](const Matrix<int>& m) {
      std::ostringstream os;
      os << '<' << std::hex << std::setfill('*') << std::setw(9);
      if (failedStream) os.setstate(std::ios_base::failbit);
      std::ostream& back = m.print(os);
      if (&back != &os) fail("did not return its stream");
      if (os.str() != want) fail("wrote\n" + os.str());
    });
  }

  FuzzInput& input;
  std::array<SlotMatrices, slotCount> live;
  std::array<Model, slotCount> model;
  // The read-only views of the operands of the current step; they view live matrices, so they go
  // first.
  std::vector<std::unique_ptr<ReadOnlyView<int>>> views;
  int step = 0;
  const char* operationName = "";
  std::string matricesUnderTest;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput input(data, size);
  Session session(input);
  session.run();
  return 0;
}
