// Differential fuzzer: decodes a sequence of operations over a few live matrices and runs each on
// three implementations of the interface (an exact Matrix<int> and the tests' two derived classes
// that must act as one: a ForwardingMatrix, whose overrides only forward to Matrix, and a
// StoredElsewhereMatrix, which keeps its shape and elements outside its Matrix part, left at 0 x 0
// as a view leaves it), in every pairing of operands, and on a plain reference model. It aborts on
// the first difference in a result, an exception or any matrix's state.
#include <matrix/Matrix.h>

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

#include "fuzz_input.h"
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

// The reference model never uses the library's arithmetic: values are 64-bit and wrapped to 32 bits
// by hand after every operation.
std::int64_t wrap32(std::int64_t value) {
  const std::uint64_t low = static_cast<std::uint64_t>(value) & 0xffffffffU;
  return low >= 0x80000000U ? static_cast<std::int64_t>(low) - (std::int64_t{1} << 32)
                            : static_cast<std::int64_t>(low);
}

struct Model {
  int rows = 1;
  int cols = 1;
  std::vector<std::int64_t> values = std::vector<std::int64_t>(1, 0);

  static Model zeros(int rowCount, int colCount) {
    Model m;
    m.rows = rowCount;
    m.cols = colCount;
    m.values.assign(static_cast<std::size_t>(rowCount) * static_cast<std::size_t>(colCount), 0);
    return m;
  }
  bool hasRow(int row) const { return row >= 1 && row <= rows; }
  bool hasCol(int col) const { return col >= 1 && col <= cols; }
  std::size_t index(int row, int col) const {
    return static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(cols) +
           static_cast<std::size_t>(col - 1);
  }
  std::int64_t& at(int row, int col) { return values[index(row, col)]; }
  std::int64_t at(int row, int col) const { return values[index(row, col)]; }
};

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

std::string render(const Model& m) {
  std::string border = "+";
  for (int j = 1; j <= m.cols; ++j) border += "---+";
  std::string text = border + "\n";
  for (int i = 1; i <= m.rows; ++i) {
    text += "|";
    for (int j = 1; j <= m.cols; ++j) {
      const std::string cell = std::to_string(m.at(i, j));
      if (cell.size() < 3) text.append(3 - cell.size(), ' ');
      text += cell + "|";
    }
    text += "\n" + border;
    if (i < m.rows) text += "\n";
  }
  return text;
}

using matrix_test::basePartIsEmpty;
using matrix_test::ForwardingMatrix;
using matrix_test::StoredElsewhereMatrix;

// The implementations every step runs on; each slot holds one matrix of each.
enum Implementation : std::size_t { Exact, Forwarding, StoredElsewhere, ImplementationCount };
const char* const implementationNames[ImplementationCount] = {
    "the exact matrix", "the forwarding matrix", "the stored-elsewhere matrix"};

// Builds an implementation from what Matrix<int>'s own constructors take: nothing, a shape, or a
// matrix to copy.
template <typename... Args>
std::unique_ptr<Matrix<int>> make(std::size_t implementation, const Args&... args) {
  if (implementation == Exact) return std::make_unique<Matrix<int>>(args...);
  if (implementation == Forwarding) return std::make_unique<ForwardingMatrix<int>>(args...);
  return std::make_unique<StoredElsewhereMatrix<int>>(args...);
}

using SlotMatrices = std::array<std::unique_ptr<Matrix<int>>, ImplementationCount>;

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

class Session {
 public:
  explicit Session(FuzzInput& provider) : input(provider) {
    for (SlotMatrices& slot : live) {
      for (std::size_t k = 0; k < ImplementationCount; ++k) slot[k] = make(k);
    }
  }

  void run() {
    for (step = 0; step < maxSteps && input.remainingBytes() > 0; ++step) {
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
        {Op::Swap, "swap", &Session::exchange},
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

  Matrix<int>& matrixAt(int slot, std::size_t impl) { return *live[slotIndex(slot)][impl]; }
  Model& modelAt(int slot) { return model[slotIndex(slot)]; }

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

  // Runs action on every pairing of the two slots' implementations, so that an exact operand meets
  // a derived one on either side.
  template <typename Action>
  void onEachPair(int first, int second, Action&& action) {
    for (std::size_t k = 0; k < ImplementationCount; ++k) {
      for (std::size_t j = 0; j < ImplementationCount; ++j) {
        matricesUnderTest = std::string(implementationNames[k]) + " with " + implementationNames[j];
        action(matrixAt(first, k), matrixAt(second, j));
      }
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

  void expectEqual(const Matrix<int>& got, const Model& want, const char* what) const {
    if (got.getRows() != want.rows || got.getCols() != want.cols) {
      fail(std::string(what) + " is " + std::to_string(got.getRows()) + " x " +
           std::to_string(got.getCols()) + ", model " + std::to_string(want.rows) + " x " +
           std::to_string(want.cols));
    }
    for (int i = 1; i <= want.rows; ++i) {
      for (int j = 1; j <= want.cols; ++j) {
        const int value = got.get(i, j);
        if (value != want.at(i, j)) {
          fail(std::string(what) + " holds " + std::to_string(value) + " at (" + std::to_string(i) +
               ", " + std::to_string(j) + "), model " + std::to_string(want.at(i, j)));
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
    const int source = pickSlot();
    SlotMatrices fresh;
    for (std::size_t k = 0; k < ImplementationCount; ++k) {
      for (std::size_t j = 0; j < ImplementationCount; ++j) {
        matricesUnderTest =
            std::string(implementationNames[k]) + " copying " + implementationNames[j];
        std::unique_ptr<Matrix<int>> copy = make(k, matrixAt(source, j));
        expectEqual(*copy, modelAt(source), "the copy");
        if (k == j) fresh[k] = std::move(copy);
      }
    }
    live[slotIndex(target)] = std::move(fresh);
    modelAt(target) = Model(modelAt(source));
  }

  // Mixed pairings go to copies of the target, so that the live matrices are assigned from their
  // own kind, which includes assigning a matrix to itself.
  void assign() {
    const int target = pickSlot();
    const int source = pickSlot();
    const auto assignInto = [&](Matrix<int>& into, const Matrix<int>& from) {
      Matrix<int>& back = (into = from);
      if (&back != &into) fail("did not return its target");
      expectEqual(into, modelAt(source), "the target");
    };
    for (std::size_t k = 0; k < ImplementationCount; ++k) {
      for (std::size_t j = 0; j < ImplementationCount; ++j) {
        if (k == j) continue;
        matricesUnderTest =
            std::string("a copy of ") + implementationNames[k] + " from " + implementationNames[j];
        assignInto(*make(k, matrixAt(target, k)), matrixAt(source, j));
      }
    }
    for (std::size_t k = 0; k < ImplementationCount; ++k) {
      matricesUnderTest = implementationNames[k];
      assignInto(matrixAt(target, k), matrixAt(source, k));
    }
    modelAt(target) = Model(modelAt(source));
  }

  // swap, as assign does it: mixed pairings on copies, then each kind with its own. Not called
  // swap, since a function of that name is expected never to throw.
  void exchange() {
    const int first = pickSlot();
    const int second = pickSlot();
    for (std::size_t k = 0; k < ImplementationCount; ++k) {
      for (std::size_t j = 0; j < ImplementationCount; ++j) {
        if (k == j) continue;
        matricesUnderTest =
            std::string("copies of ") + implementationNames[k] + " and " + implementationNames[j];
        const std::unique_ptr<Matrix<int>> one = make(k, matrixAt(first, k));
        const std::unique_ptr<Matrix<int>> other = make(j, matrixAt(second, j));
        one->swap(*other);
        expectEqual(*one, modelAt(second), "this side");
        expectEqual(*other, modelAt(first), "the other side");
      }
    }
    for (std::size_t k = 0; k < ImplementationCount; ++k)
      matrixAt(first, k).swap(matrixAt(second, k));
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
    const int slot = pickSlot();
    const int row = pickPosition();
    const int col = pickPosition();
    const Model& m = modelAt(slot);
    const Thrown wantThrown = !m.hasRow(row)   ? matrixError("get: OOB row")
                              : !m.hasCol(col) ? matrixError("get: OOB column")
                                               : nothingThrown;
    onEach(slot, [&](const Matrix<int>& matrix) {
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

  void add() { combine(false); }
  void subtract() { combine(true); }

  void combine(bool subtracting) {
    const int first = pickSlot();
    const int second = pickSlot();
    const Model& a = modelAt(first);
    const Model& b = modelAt(second);
    const auto apply = [subtracting](const Matrix<int>& left, const Matrix<int>& right) {
      return subtracting ? left.subtract(right) : left.add(right);
    };
    const bool fits = a.rows == b.rows && a.cols == b.cols;
    const Thrown wantThrown =
        fits ? nothingThrown : matrixError(std::string(operationName) + ": incompatible matrices");
    Model want;
    if (fits) {
      want = Model::zeros(a.rows, a.cols);
      for (std::size_t k = 0; k < want.values.size(); ++k) {
        want.values[k] =
            wrap32(subtracting ? a.values[k] - b.values[k] : a.values[k] + b.values[k]);
      }
    }
    onEachPair(first, second, [&](const Matrix<int>& left, const Matrix<int>& right) {
      expectThrown(attempt([&] { expectEqual(apply(left, right), want, "the result"); }),
                   wantThrown);
    });
    if (fits) keepResult(apply(matrixAt(first, Exact), matrixAt(second, Exact)), std::move(want));
  }

  void multiply() {
    const int first = pickSlot();
    const int second = pickSlot();
    const Model& a = modelAt(first);
    const Model& b = modelAt(second);
    const bool fits = a.cols == b.rows;
    const Thrown wantThrown = fits ? nothingThrown : matrixError("multiply: incompatible matrices");
    Model want;
    if (fits) {
      want = Model::zeros(a.rows, b.cols);
      for (int i = 1; i <= a.rows; ++i) {
        for (int j = 1; j <= b.cols; ++j) {
          std::int64_t sum = 0;
          for (int k = 1; k <= a.cols; ++k) sum = wrap32(sum + a.at(i, k) * b.at(k, j));
          want.at(i, j) = sum;
        }
      }
    }
    onEachPair(first, second, [&](const Matrix<int>& left, const Matrix<int>& right) {
      expectThrown(attempt([&] { expectEqual(left.multiply(right), want, "the result"); }),
                   wantThrown);
    });
    if (fits) keepResult(matrixAt(first, Exact).multiply(matrixAt(second, Exact)), std::move(want));
  }

  void addScalar() {
    const int slot = pickSlot();
    const int scalar = pickValue();
    Model want = modelAt(slot);
    for (std::int64_t& value : want.values) value = wrap32(value + scalar);
    onEach(slot, [&](const Matrix<int>& m) {
      expectThrown(attempt([&] { expectEqual(m.add(scalar), want, "the result"); }), nothingThrown);
    });
    keepResult(matrixAt(slot, Exact).add(scalar), std::move(want));
  }

  void transpose() {
    const int slot = pickSlot();
    const Model& a = modelAt(slot);
    Model want = Model::zeros(a.cols, a.rows);
    for (int i = 1; i <= a.cols; ++i) {
      for (int j = 1; j <= a.rows; ++j) want.at(i, j) = a.at(j, i);
    }
    onEach(slot, [&](const Matrix<int>& m) {
      expectThrown(attempt([&] { expectEqual(m.transpose(), want, "the result"); }), nothingThrown);
    });
    keepResult(matrixAt(slot, Exact).transpose(), std::move(want));
  }

  // A row operation that fails its row check changes nothing, which the state check after the step
  // confirms.
  void rowSwap() {
    const int slot = pickSlot();
    const int row1 = pickPosition();
    const int row2 = pickPosition();
    Model& m = modelAt(slot);
    const bool valid = m.hasRow(row1) && m.hasRow(row2);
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

  void equals() {
    const int first = pickSlot();
    const int second = pickSlot();
    const Model& a = modelAt(first);
    const Model& b = modelAt(second);
    const bool want = a.rows == b.rows && a.cols == b.cols && a.values == b.values;
    onEachPair(first, second, [&](const Matrix<int>& left, const Matrix<int>& right) {
      expectBool(left.equals(right), want);
    });
  }

  void isZero() {
    const int slot = pickSlot();
    bool want = true;
    for (const std::int64_t value : modelAt(slot).values) want = want && value == 0;
    onEach(slot, [&](const Matrix<int>& m) { expectBool(m.isZero(), want); });
  }

  // Square, 1 on the diagonal and 0 elsewhere; 0 x 0 is the identity of size 0.
  void isIdentity() {
    const int slot = pickSlot();
    const Model& m = modelAt(slot);
    bool want = m.rows == m.cols;
    for (int i = 1; want && i <= m.rows; ++i) {
      for (int j = 1; want && j <= m.cols; ++j) want = m.at(i, j) == (i == j ? 1 : 0);
    }
    onEach(slot, [&](const Matrix<int>& matrix) { expectBool(matrix.isIdentity(), want); });
  }

  void toString() {
    const int slot = pickSlot();
    const std::string want = render(modelAt(slot));
    onEach(slot, [&](const Matrix<int>& m) {
      const std::string text = m.toString();
      if (text != want) fail("rendered\n" + text);
    });
  }

  // Formatting set on the stream must not reach the text, and a failed stream takes nothing.
  void print() {
    const int slot = pickSlot();
    const bool failedStream = input.consumeBool();
    const std::string want = failedStream ? "<" : "<" + render(modelAt(slot));
    onEach(slot, [&](const Matrix<int>& m) {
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
