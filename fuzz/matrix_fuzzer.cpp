// Differential fuzzer: decodes a sequence of operations over a few live matrices and runs each on
// three implementations of the interface (an exact Matrix<int> and the tests' two derived classes
// that must act as one: a ForwardingMatrix, whose overrides only forward to Matrix, and a
// StoredElsewhereMatrix, which keeps its shape and elements outside its Matrix part, left at 0 x 0
// as a view leaves it), in every pairing of operands, and on a plain reference model. Operands that
// are only read are sometimes read-only views of a live matrix, one view per implementation. It
// aborts on the first difference in a result, an exception or any matrix's state.
//
// A few stacks of the library's views (transposed and block views, writable or read-only, up to
// three deep) over the live matrices stay from step to step, one stack per implementation: over
// the exact matrix the operations reach them as strided arrays, over the derived ones through the
// calls, and both must act as the model of the views does (view_model.h). They are read and written
// as operands and targets, also together with the matrix they view or another view of it, and the
// viewed matrix may change shape beneath them, so that a block comes to lie partly outside it.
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
#include "view_model.h"

namespace {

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

using matrix_fuzz::DroppingCountsMatrix;
using matrix_fuzz::DropSchedule;
using matrix_fuzz::Model;
using matrix_fuzz::Refusal;
using matrix_fuzz::refuse;
using matrix_fuzz::ViewedModel;
using matrix_fuzz::ViewLayer;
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
// slot's own matrices, read-only views of them, or the top views of a stack (viewName then says
// which). A view of a block that lies partly outside its matrix refuses some reads: refused then
// holds each position's text, or null where the read succeeds, and model holds 0 there.
struct Operand {
  std::array<const Matrix<int>*, ImplementationCount> matrices{};
  Model model;
  std::string viewName;
  std::vector<const char*> refused;

  // Whether both are the same matrices, so that an operation on the two reads each matrix twice.
  bool sameAs(const Operand& other) const { return matrices[Exact] == other.matrices[Exact]; }
  std::string describe(std::size_t implementation) const {
    return viewName + implementationNames[implementation];
  }
  // Whether some read of a position of its shape is refused.
  bool stale() const { return !refused.empty(); }
  const char* refusalAt(int row, int col) const {
    return refused.empty() ? nullptr : refused[model.index(row, col)];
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

// A refused read's text as what the library throws; nothing for null.
Thrown refusalOf(const char* text) { return text == nullptr ? nothingThrown : matrixError(text); }

// What a run of the model throws: nothing, or the text of the Refusal that stopped it.
template <typename Run>
Thrown modelOutcome(Run&& run) {
  try {
    run();
    return nothingThrown;
  } catch (const Refusal& refusal) {
    return matrixError(refusal.text);
  }
}

// The text of the first read an operation makes of its operands that is refused, in the order it
// reads them; null when every read succeeds.

// Row by row, as a copy, a rendering and the element-wise operations read.
const char* rowMajorRefusal(const Operand& m) {
  for (int i = 1; m.stale() && i <= m.model.rows; ++i) {
    for (int j = 1; j <= m.model.cols; ++j) {
      if (const char* text = m.refusalAt(i, j)) return text;
    }
  }
  return nullptr;
}

// Column by column, as transpose reads.
const char* columnMajorRefusal(const Operand& m) {
  for (int j = 1; m.stale() && j <= m.model.cols; ++j) {
    for (int i = 1; i <= m.model.rows; ++i) {
      if (const char* text = m.refusalAt(i, j)) return text;
    }
  }
  return nullptr;
}

// Row by row over a shape both have, a's element before b's, as add and subtract read.
const char* pairwiseRefusal(const Operand& a, const Operand& b) {
  for (int i = 1; (a.stale() || b.stale()) && i <= a.model.rows; ++i) {
    for (int j = 1; j <= a.model.cols; ++j) {
      if (const char* text = a.refusalAt(i, j)) return text;
      if (const char* text = b.refusalAt(i, j)) return text;
    }
  }
  return nullptr;
}

// For a.cols == b.rows: a's (i, k) before b's (k, j), k inmost, j outside it and i outermost, as
// multiply reads.
const char* productRefusal(const Operand& a, const Operand& b) {
  for (int i = 1; (a.stale() || b.stale()) && i <= a.model.rows; ++i) {
    for (int j = 1; j <= b.model.cols; ++j) {
      for (int k = 1; k <= a.model.cols; ++k) {
        if (const char* text = a.refusalAt(i, k)) return text;
        if (const char* text = b.refusalAt(k, j)) return text;
      }
    }
  }
  return nullptr;
}

// Down the diagonal of a square matrix, as trace reads.
const char* diagonalRefusal(const Operand& m) {
  for (int i = 1; m.stale() && i <= m.model.rows; ++i) {
    if (const char* text = m.refusalAt(i, i)) return text;
  }
  return nullptr;
}

// The values of m row by row through its get, as a copy reads them; the first refused read throws.
Model readAll(const ViewedModel& m) {
  Model values = Model::zeros(m.rows(), m.cols());
  for (int i = 1; i <= values.rows; ++i) {
    for (int j = 1; j <= values.cols; ++j) values.at(i, j) = m.get(i, j);
  }
  return values;
}

// values written into m row by row through its set, as a view's assignment writes them; the
// first refused write throws, and those before it stay.
void writeAll(const ViewedModel& m, const Model& values) {
  for (int i = 1; i <= values.rows; ++i) {
    for (int j = 1; j <= values.cols; ++j) m.set(i, j, values.at(i, j));
  }
}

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
  // past the last operation do nothing. opCodeCount is a power of two, so that raising it to the
  // next one keeps the meaning of every byte below the old count.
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
    MakeView,
    Count
  };
  static constexpr unsigned opCodeCount = 64;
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
        {Op::MakeView, "a stack of views", &Session::makeView},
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

  static std::size_t stackIndex(int stack) { return static_cast<std::size_t>(stack); }
  ViewStack& stackAt(int stack) { return stacks[stackIndex(stack)]; }

  int liveStackCount() const {
    return static_cast<int>(
        std::count_if(stacks.begin(), stacks.end(), [](const ViewStack& s) { return s.live(); }));
  }
  // The index of the live stack counted nth from 0.
  int nthLiveStack(int nth) const {
    for (int s = 0; s < stackCount; ++s) {
      if (stacks[stackIndex(s)].live() && nth-- == 0) return s;
    }
    std::abort();
  }

  // What the stack's top views present, read through the model of its layers.
  Operand stackOperand(int stack) {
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

  // What a writing operation changes: a slot's matrices, or the top views of a stack over them.
  struct Target {
    int slot;
    int stack;  // negative for the slot's own matrices

    bool isView() const { return stack >= 0; }
  };

  // A slot's matrices, or the top views of a live stack. While no stack is live only the slot is
  // read, so that a program which makes no views reads its targets in the fewest bytes.
  Target pickTarget() {
    const int liveStacks = liveStackCount();
    if (liveStacks == 0) return {pickSlot(), -1};
    const int choice = input.consumeIntegralInRange<int>(0, liveStacks);
    if (choice == 0) return {pickSlot(), -1};
    const int stack = nthLiveStack(choice - 1);
    return {stackAt(stack).slot, stack};
  }

  Matrix<int>& targetMatrix(const Target& target, std::size_t implementation) {
    return target.isView() ? stackAt(target.stack).top(implementation)
                           : matrixAt(target.slot, implementation);
  }
  std::string targetName(const Target& target, std::size_t implementation) {
    return (target.isView() ? stackAt(target.stack).name : std::string()) +
           implementationNames[implementation];
  }
  // The model of what the target presents, through which the model of an operation writes.
  ViewedModel presented(const Target& target) {
    static const std::vector<ViewLayer> noLayers;
    return {modelAt(target.slot), target.isView() ? stackAt(target.stack).layers : noLayers};
  }
  Operand targetOperand(const Target& target) {
    return target.isView() ? stackOperand(target.stack) : slotOperand(target.slot);
  }

  // Gives the slot new matrices; the stacks over its former ones go with them.
  void replaceSlot(int slot, SlotMatrices fresh, Model values) {
    for (ViewStack& stack : stacks) {
      if (stack.slot == slot) stack.clear();
    }
    live[slotIndex(slot)] = std::move(fresh);
    modelAt(slot) = std::move(values);
  }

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
  // Mostly a block near the bounds of a rows x cols matrix, so that both sides of each come up;
  // sometimes any ints at all.
  Block pickBlock(int rows, int cols) {
    Block b{};
    if (input.consumeIntegralInRange<int>(0, 7) == 0) {
      b.firstRow = pickPosition();
      b.firstCol = pickPosition();
      b.rowCount = pickDimension();
      b.colCount = pickDimension();
      return b;
    }
    b.firstRow = input.consumeIntegralInRange<int>(0, rows + 1);
    b.firstCol = input.consumeIntegralInRange<int>(0, cols + 1);
    b.rowCount = input.consumeIntegralInRange<int>(0, std::max(0, rows + 2 - b.firstRow));
    b.colCount = input.consumeIntegralInRange<int>(0, std::max(0, cols + 2 - b.firstCol));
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
    const Block b = pickBlock(viewed.rows, viewed.cols);
    const bool inside = b.inside(viewed.rows, viewed.cols);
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

  // Mostly a slot's matrices, sometimes read-only views of them, kept until the next step, or while
  // some stack is live its top views; none when a block view was refused, which was then the step's
  // check.
  std::optional<Operand> pickOperand() {
    const int slot = pickSlot();
    const int liveStacks = liveStackCount();
    const int kind = input.consumeIntegralInRange<int>(0, liveStacks == 0 ? 7 : 11);
    if (kind >= 8)
      return stackOperand(nthLiveStack(input.consumeIntegralInRange(0, liveStacks - 1)));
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
    for (int s = 0; s < stackCount; ++s) {
      const ViewStack& stack = stackAt(s);
      if (!stack.live()) continue;
      const Operand want = stackOperand(s);
      for (std::size_t k = 0; k < ImplementationCount; ++k) {
        matricesUnderTest = want.describe(k) + " in stack " + std::to_string(s);
        expectPresents(stack.top(k), want);
        for (const std::unique_ptr<Matrix<int>>& view : stack.views[k]) {
          if (!basePartIsEmpty(*view)) fail("a view's base part was given a shape");
        }
      }
    }
  }

  // The shape and the elements a view presents, read through its get and through a copy, which
  // takes the path of an operation: each readable value the model's, the first and the last
  // refused read (row by row) refused as the model refuses them, and the copy refused at the
  // first. An exception for every refused position would cost more than the rest of the step.
  void expectPresents(const Matrix<int>& view, const Operand& want) {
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
    SlotMatrices fresh;
    for (std::size_t k = 0; k < ImplementationCount; ++k) fresh[k] = make(k, result);
    replaceSlot(slot, std::move(fresh), std::move(want));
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
    replaceSlot(request->slot, std::move(fresh),
                Model::zeros(request->rowCount, request->colCount));
  }

  void constructDefault() {
    const int slot = pickSlot();
    SlotMatrices fresh;
    for (std::size_t k = 0; k < ImplementationCount; ++k) fresh[k] = make(k);
    replaceSlot(slot, std::move(fresh), Model{});
  }

  // Each implementation copies each; the same-kind copies are kept.
  void copyConstruct() {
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
  void assign() {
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
  void assignView(const Target& target, const Operand& source) {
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

  // A swap of two slots as assign does it: mixed pairings on copies, then each kind with its own.
  template <typename Swapper>
  void exchange(Swapper swapper) {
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
  void exchangeWithView(const Target& first, const Target& second, Swapper swapper) {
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

  void resize() {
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

  void get() {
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
      if (wantThrown.nothing() && value != m.at(row, col))
        fail("returned " + std::to_string(value));
    });
  }

  void set() {
    const Target target = pickTarget();
    const int row = pickPosition();
    const int col = pickPosition();
    const int value = pickValue();
    const Thrown wantThrown = modelOutcome([&] { presented(target).set(row, col, value); });
    onEach(target, [&](Matrix<int>& matrix) {
      expectThrown(attempt([&] { matrix.set(row, col, value); }), wantThrown);
    });
  }

  // An operation of two operands that returns a matrix: every pairing of implementations against
  // the model, then the pairings with dropping-counts twins against the rule, and the exact
  // pairing's result now and then kept. A twin is a copy of its operand, which cannot be made of a
  // view that refuses a read, so such operands meet none.
  template <typename Apply, typename Accepts>
  void binary(const Operand& a, const Operand& b, const Model& want, const Thrown& wantThrown,
              const char* mismatchText, Apply apply, Accepts accepts) {
    onEachPair(a, b, [&](const Matrix<int>& left, const Matrix<int>& right) {
      expectThrown(attempt([&] { expectEqual(apply(left, right), want, "the result"); }),
                   wantThrown);
    });
    if (a.stale() || b.stale()) return;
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
    const Thrown wantThrown = fits ? refusalOf(pairwiseRefusal(*a, *b)) : matrixError(mismatchText);
    Model want;
    if (wantThrown.nothing()) {
      want = Model::zeros(a->model.rows, a->model.cols);
      for (std::size_t k = 0; k < want.values.size(); ++k) {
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

  void multiply() {
    const std::optional<Operand> a = pickOperand();
    if (!a) return;
    const std::optional<Operand> b = pickOperand();
    if (!b) return;
    const char* mismatchText = "multiply: incompatible matrices";
    const bool fits = a->model.cols == b->model.rows;
    const Thrown wantThrown = fits ? refusalOf(productRefusal(*a, *b)) : matrixError(mismatchText);
    const Model want = wantThrown.nothing() ? matrix_fuzz::product(a->model, b->model) : Model{};
    binary(
        *a, *b, want, wantThrown, mismatchText,
        [](const Matrix<int>& left, const Matrix<int>& right) { return left.multiply(right); },
        partialProducts(a->model, b->model));
  }

  // An operation of one operand that returns a matrix, which throws nothing of its own but what
  // the operand refuses (wantThrown): each implementation's result against the model, then a
  // dropping-counts twin's against the rule, and the exact result now and then kept.
  template <typename Apply>
  void unary(const Operand& operand, const Model& want, const Thrown& wantThrown, Apply apply) {
    onEach(operand, [&](const Matrix<int>& m) {
      expectThrown(attempt([&] { expectEqual(apply(m), want, "the result"); }), wantThrown);
    });
    if (!wantThrown.nothing()) return;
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
          refusalOf(rowMajorRefusal(*operand)),
          [scalar](const Matrix<int>& m) { return m.add(scalar); });
  }

  void transpose() {
    const std::optional<Operand> operand = pickOperand();
    if (!operand) return;
    unary(*operand, matrix_fuzz::transposed(operand->model),
          refusalOf(columnMajorRefusal(*operand)),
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
          refusalOf(rowMajorRefusal(*operand)), [scalar, scalarFirst](const Matrix<int>& m) {
            return scalarFirst ? scalar * m : m * scalar;
          });
  }

  void scalarDifference() {
    const std::optional<Operand> operand = pickOperand();
    if (!operand) return;
    const int scalar = pickValue();
    unary(*operand, operand->model.map([scalar](std::int64_t v) { return v - scalar; }),
          refusalOf(rowMajorRefusal(*operand)),
          [scalar](const Matrix<int>& m) { return m - scalar; });
  }

  void negation() {
    const std::optional<Operand> operand = pickOperand();
    if (!operand) return;
    unary(*operand, operand->model.map([](std::int64_t v) { return -v; }),
          refusalOf(rowMajorRefusal(*operand)), [](const Matrix<int>& m) { return -m; });
  }

  // +=, -= or *= with a matrix on the right: the result, then its assignment to the left operand.
  // Mixed pairings go to copies of a target slot, as for assign; a refused one changes nothing.
  void compoundAssign() {
    static const char* const names[] = {"operator+=", "operator-=", "operator*="};
    static const char* const mismatchTexts[] = {"add: incompatible matrices",
                                                "subtract: incompatible matrices",
                                                "multiply: incompatible matrices"};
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
    const char* const refusal = !fits        ? nullptr
                                : which == 2 ? productRefusal(left, *operand)
                                             : pairwiseRefusal(left, *operand);
    Model result = before;
    if (fits && which == 2) result = matrix_fuzz::product(before, b);
    if (fits && which != 2) {
      for (std::size_t k = 0; k < result.values.size(); ++k) {
        result.values[k] =
            wrap32(which == 0 ? before.values[k] + b.values[k] : before.values[k] - b.values[k]);
      }
    }
    const auto apply = [which](Matrix<int>& into, const Matrix<int>& right) -> Matrix<int>& {
      if (which == 0) return into += right;
      if (which == 1) return into -= right;
      return into *= right;
    };
    if (target.isView()) {
      const ViewedModel view = presented(target);
      const Thrown wantThrown = modelOutcome([&] {
        if (!fits) refuse(mismatchText);
        if (refusal != nullptr) refuse(refusal);
        // Assigned as any matrix is assigned to the view.
        if (view.readOnly()) refuse("operator=: read-only view");
        if (result.rows != view.rows() || result.cols != view.cols()) {
          refuse("operator=: incompatible matrices");
        }
        writeAll(view, result);
      });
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
    const Model& want = wantThrown.nothing() ? result : before;
    const auto check = [&](Matrix<int>& into, const Matrix<int>& right) {
      const Matrix<int>* back = nullptr;
      expectThrown(attempt([&] { back = &apply(into, right); }), wantThrown);
      if (wantThrown.nothing() && back != &into) fail("did not return its left operand");
      expectEqual(into, want, "the left operand");
    };
    for (std::size_t k = 0; k < ImplementationCount; ++k) {
      for (std::size_t j = 0; j < ImplementationCount; ++j) {
        if (k == j) continue;
        matricesUnderTest =
            std::string("a copy of ") + implementationNames[k] + " with " + operand->describe(j);
        check(*make(k, matrixAt(slot, k)), *operand->matrices[j]);
      }
    }
    if (!operand->stale()) {
      const DropSchedule schedule = pickSchedule();
      onDroppingPairs<true>(left, *operand, schedule, bytesOf<int>(want),
                            [&](Matrix<int>& into, const Matrix<int>& right, bool oneMatrix) {
                              const Thrown thrown = attempt([&] { apply(into, right); });
                              settleCounts(into);
                              expectDroppingThrown(thrown, wantThrown, oneMatrix, mismatchText);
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
      matricesUnderTest = std::string(implementationNames[k]) + " with " + operand->describe(k);
      check(matrixAt(slot, k), *operand->matrices[k]);
    }
    modelAt(slot) = want;
  }

  // +=, -= or *= with a scalar: the result, then its assignment to the left operand.
  void compoundAssignScalar() {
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
    onDroppingTwin(left, schedule, bytesOf<int>(want), [&](Matrix<int>& twin) {
      expectThrown(attempt([&] { apply(twin); }), nothingThrown);
      settleCounts(twin);
      expectWithinRule(twin, want, schedule.drop, sameElement(want), "the left operand");
    });
    onEach(target, [&](Matrix<int>& m) {
      const Matrix<int>* back = nullptr;
      expectThrown(attempt([&] { back = &apply(m); }), nothingThrown);
      if (back != &m) fail("did not return its left operand");
      expectEqual(m, want, "the left operand");
    });
    modelAt(target.slot) = want;
  }

  void trace() {
    const std::optional<Operand> operand = pickOperand();
    if (!operand) return;
    const Model& m = operand->model;
    const Thrown wantThrown =
        m.square() ? refusalOf(diagonalRefusal(*operand)) : matrixError("trace: not square");
    const std::int64_t want = wantThrown.nothing() ? matrix_fuzz::partialTrace(m, m.rows) : 0;
    onEach(*operand, [&](const Matrix<int>& matrix) {
      int value = 0;
      expectThrown(attempt([&] { value = matrix::trace(matrix); }), wantThrown);
      if (wantThrown.nothing() && value != want) fail("returned " + std::to_string(value));
    });
    if (operand->stale()) return;
    // A falling row count ends the sum early.
    const DropSchedule schedule = pickSchedule();
    onDroppingTwin(*operand, schedule, 0, [&](const Matrix<int>& twin) {
      int value = 0;
      expectThrown(attempt([&] { value = matrix::trace(twin); }), wantThrown);
      if (!wantThrown.nothing()) return;
      bool partial = false;
      for (int count = 0; !partial && count <= m.rows; ++count) {
        partial = value == matrix_fuzz::partialTrace(m, count);
      }
      if (!partial) fail("returned " + std::to_string(value) + ", no partial sum of the diagonal");
    });
  }

  // The first reads are a copy of m for exponent 1 and the product m * m for a larger one; the 0th
  // power reads nothing.
  void power() {
    const std::optional<Operand> operand = pickOperand();
    if (!operand) return;
    const int exponent = pickExponent();
    const Model& m = operand->model;
    const char* const refusal = exponent == 1  ? rowMajorRefusal(*operand)
                                : exponent > 1 ? productRefusal(*operand, *operand)
                                               : nullptr;
    const Thrown wantThrown = exponent < 0  ? matrixError("power: negative exponent")
                              : !m.square() ? matrixError("power: not square")
                                            : refusalOf(refusal);
    const Model want = wantThrown.nothing() ? matrix_fuzz::power(m, exponent) : Model{};
    onEach(*operand, [&](const Matrix<int>& matrix) {
      expectThrown(
          attempt([&] { expectEqual(matrix::power(matrix, exponent), want, "the result"); }),
          wantThrown);
    });
    if (wantThrown.nothing()) keepResult(matrix::power(*operand->matrices[Exact], exponent), want);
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
                     expectWithinRule(Matrix<long long>(twin), want, schedule.drop,
                                      sameElement(want), "the long long matrix");
                   }),
                   nothingThrown);
    });
  }

  // The row operations, as the model of the target runs them: a read-only view refuses first, then
  // the rows are checked, and a row operation that fails its row check changes nothing, which the
  // state check after the step confirms. Then column by column each element is read and written,
  // where a view may refuse with the columns before done.

  void rowSwap() {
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

  void rowMultiply() {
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
  void rowAdd() {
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

  static bool hasRow(const ViewedModel& m, int row) { return row >= 1 && row <= m.rows(); }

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

  // The shapes, then a's element and b's at each position row by row, up to the first difference.
  void equals() {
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
  void isZero() {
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
  void isIdentity() {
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

  void toString() {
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
  void print() {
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

  // A stack of one to maxLayers views over a slot's matrices, each over the one before, in place of
  // what the stack held. A block that does not lie inside what it would view is refused by each
  // implementation, as the model says, and the stack is then left empty.
  void makeView() {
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

  static std::unique_ptr<Matrix<int>> makeLayer(const ViewLayer& layer, Matrix<int>& beneath) {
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

  static std::string describeLayer(const ViewLayer& layer) {
    const std::string kind = layer.readOnly ? "a read-only " : "a ";
    if (layer.transposed) return kind + "transposed view of ";
    return kind + "block view at (" + std::to_string(layer.firstRow) + ", " +
           std::to_string(layer.firstCol) + "), " + std::to_string(layer.rowCount) + " x " +
           std::to_string(layer.colCount) + ", of ";
  }

  FuzzInput& input;
  std::array<SlotMatrices, slotCount> live;
  std::array<Model, slotCount> model;
  // The read-only views of the operands of the current step; they view live matrices, so they go
  // first.
  std::vector<std::unique_ptr<ReadOnlyView<int>>> views;
  // Views kept from step to step; they view live matrices too.
  std::array<ViewStack, stackCount> stacks;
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
