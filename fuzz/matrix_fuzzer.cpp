// Differential fuzzer: decodes a sequence of operations over a few live matrices, runs each on
// the library and on a plain reference model, and aborts on the first difference in a result,
// an exception or any matrix's state.
#include <fuzzer/FuzzedDataProvider.h>
#include <matrix/Matrix.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iomanip>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kSlots = 4;
constexpr int kMaxSteps = 64;

// Shapes the library accepts are only built up to this size in each dimension. Anything larger
// that the library would accept (a huge element count, or 0 x INT_MAX, whose loops run two
// billion times) is treated as "would allocate too much" and the step is dropped before the
// library sees it. Negative shapes and shapes past PTRDIFF_MAX bytes are still sent, since the
// library refuses them before allocating anything.
constexpr int kMaxDimension = 12;

// The reference model never uses the library's arithmetic: values are 64-bit and wrapped to 32
// bits by hand after every operation.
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

enum class Shape { Allocated, Refused, TooLarge };

Shape judge(int rowCount, int colCount) {
  if (rowCount < 0 || colCount < 0) return Shape::Refused;
  // Both factors are below 2^31, so the count fits in 64 bits.
  const std::uint64_t count =
      static_cast<std::uint64_t>(rowCount) * static_cast<std::uint64_t>(colCount);
  if (count > static_cast<std::uint64_t>(PTRDIFF_MAX) / sizeof(int)) return Shape::Refused;
  if (rowCount > kMaxDimension || colCount > kMaxDimension) return Shape::TooLarge;
  return Shape::Allocated;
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

// What a step ended with: normally, or with an exception of one of these kinds and its text.
struct Outcome {
  enum Kind { Normal, MatrixFailure, BadArrayNewLength, BadAlloc, Other };
  Kind kind = Normal;
  std::string text;

  bool operator==(const Outcome& other) const { return kind == other.kind && text == other.text; }
  bool normal() const { return kind == Normal; }
  std::string describe() const {
    static const char* const kinds[] = {"no exception", "MatrixException",
                                        "std::bad_array_new_length", "std::bad_alloc",
                                        "an unknown exception"};
    return std::string(kinds[kind]) + (text.empty() ? "" : " \"" + text + "\"");
  }
};

const Outcome kNormal{};
Outcome matrixError(std::string text) { return {Outcome::MatrixFailure, std::move(text)}; }
Outcome refusedShape() { return {Outcome::BadArrayNewLength, std::bad_array_new_length().what()}; }

[[noreturn]] void mismatch(int step, const char* operation, const std::string& detail) {
  std::fprintf(stderr, "matrix_fuzzer: step %d (%s): %s\n", step, operation, detail.c_str());
  std::abort();
}

class Session {
 public:
  explicit Session(FuzzedDataProvider& provider) : input(provider) {
    for (auto& matrix : live) matrix = std::make_unique<Matrix<int>>();
  }

  void run() {
    for (step = 0; step < kMaxSteps && input.remaining_bytes() > 0; ++step) {
      runStep(input.ConsumeEnum<Op>());
      for (int s = 0; s < kSlots; ++s) {
        expectEqual(matrixAt(s), modelAt(s), "a live matrix");
      }
    }
  }

 private:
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
    kMaxValue = Print
  };

  static std::size_t slotIndex(int slot) { return static_cast<std::size_t>(slot); }

  int pickSlot() { return input.ConsumeIntegralInRange<int>(0, kSlots - 1); }

  // Mostly sizes that can be built, sometimes any int at all.
  int pickDimension() {
    if (input.ConsumeIntegralInRange<int>(0, 3) != 0) {
      return input.ConsumeIntegralInRange<int>(0, kMaxDimension);
    }
    return input.ConsumeIntegral<int>();
  }

  // Mostly near the valid range, so that both sides of every bound come up.
  int pickPosition() {
    if (input.ConsumeBool()) return input.ConsumeIntegralInRange<int>(-1, kMaxDimension + 1);
    return input.ConsumeIntegral<int>();
  }

  // Small values make equal, zero and identity matrices likely; the rest cover the int range.
  int pickValue() {
    if (input.ConsumeBool()) return input.ConsumeIntegralInRange<int>(-2, 2);
    return input.ConsumeIntegral<int>();
  }

  template <typename Action>
  Outcome attempt(Action&& action) {
    try {
      action();
      return kNormal;
    } catch (const MatrixException& e) {
      std::ostringstream os;
      os << e;
      if (os.str() != "Matrix Exception: " + e.getName()) {
        mismatch(step, name, "operator<< wrote \"" + os.str() + "\"");
      }
      return matrixError(e.getName());
    } catch (const std::bad_array_new_length& e) {
      return {Outcome::BadArrayNewLength, e.what()};
    } catch (const std::bad_alloc& e) {
      return {Outcome::BadAlloc, e.what()};
    } catch (...) {
      return {Outcome::Other, ""};
    }
  }

  void expectOutcome(const Outcome& got, const Outcome& want) {
    if (!(got == want)) {
      mismatch(step, name, "library threw " + got.describe() + ", model " + want.describe());
    }
  }

  void expectEqual(const Matrix<int>& got, const Model& want, const char* what) {
    if (got.getRows() != want.rows || got.getCols() != want.cols) {
      mismatch(step, name,
               std::string(what) + " is " + std::to_string(got.getRows()) + " x " +
                   std::to_string(got.getCols()) + ", model " + std::to_string(want.rows) + " x " +
                   std::to_string(want.cols));
    }
    for (int i = 1; i <= want.rows; ++i) {
      for (int j = 1; j <= want.cols; ++j) {
        const int value = got.get(i, j);
        if (value != want.at(i, j)) {
          mismatch(step, name,
                   std::string(what) + " holds " + std::to_string(value) + " at (" +
                       std::to_string(i) + ", " + std::to_string(j) + "), model " +
                       std::to_string(want.at(i, j)));
        }
      }
    }
  }

  void expectBool(bool got, bool want) {
    if (got != want) {
      mismatch(step, name, std::string("library answered ") + (got ? "true" : "false"));
    }
  }

  // Checks an operation's result and sometimes keeps it in a slot, so that later steps work
  // on computed values too.
  void acceptResult(const Matrix<int>& result, Model want) {
    expectEqual(result, want, "the result");
    if (input.ConsumeBool()) {
      const int slot = pickSlot();
      live[slotIndex(slot)] = std::make_unique<Matrix<int>>(result);
      model[slotIndex(slot)] = std::move(want);
    }
  }

  Matrix<int>& matrixAt(int slot) { return *live[slotIndex(slot)]; }
  Model& modelAt(int slot) { return model[slotIndex(slot)]; }

  void runStep(Op op) {
    switch (op) {
      case Op::Construct:
        name = "sized constructor";
        return construct();
      case Op::ConstructDefault: {
        name = "default constructor";
        const int slot = pickSlot();
        live[slotIndex(slot)] = std::make_unique<Matrix<int>>();
        modelAt(slot) = Model{};
        return;
      }
      case Op::CopyConstruct: {
        name = "copy constructor";
        const int target = pickSlot();
        const int source = pickSlot();
        live[slotIndex(target)] = std::make_unique<Matrix<int>>(matrixAt(source));
        modelAt(target) = Model(modelAt(source));
        return;
      }
      case Op::Assign: {
        name = "operator=";
        const int target = pickSlot();
        const int source = pickSlot();
        Matrix<int>& back = (matrixAt(target) = matrixAt(source));
        if (&back != &matrixAt(target)) mismatch(step, name, "did not return its target");
        modelAt(target) = Model(modelAt(source));
        return;
      }
      case Op::Swap: {
        name = "swap";
        const int first = pickSlot();
        const int second = pickSlot();
        matrixAt(first).swap(matrixAt(second));
        if (first != second) std::swap(modelAt(first), modelAt(second));
        return;
      }
      case Op::Resize:
        name = "resize";
        return resize();
      case Op::Get:
        name = "get";
        return get();
      case Op::Set:
        name = "set";
        return set();
      case Op::Add:
        name = "add";
        return combine(false);
      case Op::Subtract:
        name = "subtract";
        return combine(true);
      case Op::Multiply:
        name = "multiply";
        return multiply();
      case Op::AddScalar:
        name = "add (scalar)";
        return addScalar();
      case Op::Transpose:
        name = "transpose";
        return transpose();
      case Op::RowSwap:
        name = "rowSwap";
        return rowSwap();
      case Op::RowMultiply:
        name = "rowMultiply";
        return rowMultiply();
      case Op::RowAdd:
        name = "rowAdd";
        return rowAdd();
      case Op::Equals: {
        name = "equals";
        const int first = pickSlot();
        const int second = pickSlot();
        const Model& a = modelAt(first);
        const Model& b = modelAt(second);
        return expectBool(matrixAt(first).equals(matrixAt(second)),
                          a.rows == b.rows && a.cols == b.cols && a.values == b.values);
      }
      case Op::IsZero: {
        name = "isZero";
        const int slot = pickSlot();
        bool zero = true;
        for (const std::int64_t value : modelAt(slot).values) zero = zero && value == 0;
        return expectBool(matrixAt(slot).isZero(), zero);
      }
      case Op::IsIdentity:
        name = "isIdentity";
        return isIdentity();
      case Op::ToString: {
        name = "toString";
        const int slot = pickSlot();
        const std::string text = matrixAt(slot).toString();
        if (text != render(modelAt(slot))) mismatch(step, name, "rendered\n" + text);
        return;
      }
      case Op::Print:
        name = "print";
        return print();
    }
  }

  void construct() {
    const int slot = pickSlot();
    const int rowCount = pickDimension();
    const int colCount = pickDimension();
    const Shape shape = judge(rowCount, colCount);
    if (shape == Shape::TooLarge) return;
    std::unique_ptr<Matrix<int>> fresh;
    expectOutcome(attempt([&] { fresh = std::make_unique<Matrix<int>>(rowCount, colCount); }),
                  shape == Shape::Refused ? refusedShape() : kNormal);
    if (!fresh) return;
    live[slotIndex(slot)] = std::move(fresh);
    modelAt(slot) = Model::zeros(rowCount, colCount);
  }

  void resize() {
    const int slot = pickSlot();
    const int rowCount = pickDimension();
    const int colCount = pickDimension();
    const Shape shape = judge(rowCount, colCount);
    if (shape == Shape::TooLarge) return;
    // A refused shape leaves the matrix as it was: the new array is allocated first.
    expectOutcome(attempt([&] { matrixAt(slot).resize(rowCount, colCount); }),
                  shape == Shape::Refused ? refusedShape() : kNormal);
    if (shape == Shape::Allocated) modelAt(slot) = Model::zeros(rowCount, colCount);
  }

  void get() {
    const int slot = pickSlot();
    const int row = pickPosition();
    const int col = pickPosition();
    const Model& m = modelAt(slot);
    int value = 0;
    const Outcome want = !m.hasRow(row)   ? matrixError("get: OOB row")
                         : !m.hasCol(col) ? matrixError("get: OOB column")
                                          : kNormal;
    expectOutcome(attempt([&] { value = matrixAt(slot).get(row, col); }), want);
    if (want.normal() && value != m.at(row, col)) {
      mismatch(step, name, "returned " + std::to_string(value));
    }
  }

  void set() {
    const int slot = pickSlot();
    const int row = pickPosition();
    const int col = pickPosition();
    const int value = pickValue();
    Model& m = modelAt(slot);
    const Outcome want = !m.hasRow(row)   ? matrixError("set: OOB row")
                         : !m.hasCol(col) ? matrixError("set: OOB column")
                                          : kNormal;
    expectOutcome(attempt([&] { matrixAt(slot).set(row, col, value); }), want);
    if (want.normal()) m.at(row, col) = value;
  }

  void combine(bool subtracting) {
    const int first = pickSlot();
    const int second = pickSlot();
    const Model& a = modelAt(first);
    const Model& b = modelAt(second);
    const Matrix<int>& left = matrixAt(first);
    const Matrix<int>& right = matrixAt(second);
    if (a.rows != b.rows || a.cols != b.cols) {
      const Outcome got = attempt([&] {
        if (subtracting) {
          (void)left.subtract(right);
        } else {
          (void)left.add(right);
        }
      });
      expectOutcome(got, matrixError(std::string(name) + ": incompatible matrices"));
      return;
    }
    Model want = Model::zeros(a.rows, a.cols);
    for (std::size_t k = 0; k < want.values.size(); ++k) {
      want.values[k] = wrap32(subtracting ? a.values[k] - b.values[k] : a.values[k] + b.values[k]);
    }
    acceptResult(subtracting ? left.subtract(right) : left.add(right), std::move(want));
  }

  void multiply() {
    const int first = pickSlot();
    const int second = pickSlot();
    const Model& a = modelAt(first);
    const Model& b = modelAt(second);
    const Matrix<int>& left = matrixAt(first);
    const Matrix<int>& right = matrixAt(second);
    if (a.cols != b.rows) {
      expectOutcome(attempt([&] { (void)left.multiply(right); }),
                    matrixError("multiply: incompatible matrices"));
      return;
    }
    Model want = Model::zeros(a.rows, b.cols);
    for (int i = 1; i <= a.rows; ++i) {
      for (int j = 1; j <= b.cols; ++j) {
        std::int64_t sum = 0;
        for (int k = 1; k <= a.cols; ++k) sum = wrap32(sum + a.at(i, k) * b.at(k, j));
        want.at(i, j) = sum;
      }
    }
    acceptResult(left.multiply(right), std::move(want));
  }

  void addScalar() {
    const int slot = pickSlot();
    const int scalar = pickValue();
    Model want = modelAt(slot);
    for (std::int64_t& value : want.values) value = wrap32(value + scalar);
    acceptResult(matrixAt(slot).add(scalar), std::move(want));
  }

  void transpose() {
    const int slot = pickSlot();
    const Model& a = modelAt(slot);
    Model want = Model::zeros(a.cols, a.rows);
    for (int i = 1; i <= a.cols; ++i) {
      for (int j = 1; j <= a.rows; ++j) want.at(i, j) = a.at(j, i);
    }
    acceptResult(matrixAt(slot).transpose(), std::move(want));
  }

  // A row operation that fails its row check changes nothing, which the state check after the
  // step confirms.
  void rowSwap() {
    const int slot = pickSlot();
    const int row1 = pickPosition();
    const int row2 = pickPosition();
    Model& m = modelAt(slot);
    const bool valid = m.hasRow(row1) && m.hasRow(row2);
    expectOutcome(attempt([&] { matrixAt(slot).rowSwap(row1, row2); }),
                  valid ? kNormal : matrixError("rowSwap: OOB row"));
    if (!valid) return;
    for (int j = 1; j <= m.cols; ++j) std::swap(m.at(row1, j), m.at(row2, j));
  }

  void rowMultiply() {
    const int slot = pickSlot();
    const int row = pickPosition();
    const int factor = pickValue();
    Model& m = modelAt(slot);
    const bool valid = m.hasRow(row);
    expectOutcome(attempt([&] { matrixAt(slot).rowMultiply(row, factor); }),
                  valid ? kNormal : matrixError("rowMultiply: OOB row"));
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
    expectOutcome(attempt([&] { matrixAt(slot).rowAdd(target, source, factor); }),
                  valid ? kNormal : matrixError("rowAdd: OOB row"));
    if (!valid) return;
    for (int j = 1; j <= m.cols; ++j) {
      m.at(target, j) = wrap32(m.at(target, j) + m.at(source, j) * factor);
    }
  }

  void isIdentity() {
    const int slot = pickSlot();
    const Model& m = modelAt(slot);
    bool identity = m.rows == m.cols;
    for (int i = 1; identity && i <= m.rows; ++i) {
      for (int j = 1; identity && j <= m.cols; ++j) {
        const std::int64_t value = m.at(i, j);
        identity = value == 0 || (i == j && value == 1);
      }
    }
    expectBool(matrixAt(slot).isIdentity(), identity);
  }

  // Formatting set on the stream must not reach the text, and a failed stream takes nothing.
  void print() {
    const int slot = pickSlot();
    const bool failedStream = input.ConsumeBool();
    std::ostringstream os;
    os << '<' << std::hex << std::setfill('*') << std::setw(9);
    if (failedStream) os.setstate(std::ios_base::failbit);
    std::ostream& back = matrixAt(slot).print(os);
    if (&back != &os) mismatch(step, name, "did not return its stream");
    const std::string want = failedStream ? "<" : "<" + render(modelAt(slot));
    if (os.str() != want) mismatch(step, name, "wrote\n" + os.str());
  }

  FuzzedDataProvider& input;
  std::array<std::unique_ptr<Matrix<int>>, kSlots> live;
  std::array<Model, kSlots> model;
  int step = 0;
  const char* name = "";
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  Session session(input);
  session.run();
  return 0;
}
