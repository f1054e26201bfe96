// A derived matrix that overrides element access sees every call the library makes, in order,
// whichever operand of the operation it is.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <matrix/Matrix.h>
#include <matrix/Views.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <iomanip>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "support/matrix_test_common.h"

namespace {

using matrix_test::ElementRows;
using matrix_test::ElementRowsOf;
using matrix_test::elementsOf;
using matrix_test::matrixFrom;
using Call = matrix_test::RowCall<int>;
using Log = std::vector<std::string>;

template <typename T>
int rowCountOf(const ElementRowsOf<T>& values) {
  return static_cast<int>(values.size());
}
template <typename T>
int colCountOf(const ElementRowsOf<T>& values) {
  return values.empty() ? 0 : static_cast<int>(values[0].size());
}

// Keeps its own shape and values and logs every call made to it as "name.operation(args)". Its
// Matrix part always has one row and one column more than it presents, and holds zeros: an
// operation that read Matrix's fields or array instead of asking getRows, getCols and get would see
// another shape or other values.
template <typename T>
class RecordingMatrixOf : public Matrix<T> {
 public:
  RecordingMatrixOf(std::string name, const ElementRowsOf<T>& values, Log& log)
      : Matrix<T>(rowCountOf(values) + 1, colCountOf(values) + 1),
        name_(std::move(name)),
        values_(values),
        rows_(rowCountOf(values)),
        cols_(colCountOf(values)),
        log_(&log) {}

  RecordingMatrixOf(const RecordingMatrixOf&) = delete;
  RecordingMatrixOf& operator=(const RecordingMatrixOf&) = delete;
  using Matrix<T>::operator=;

  T get(int row, int col) const override {
    record("get(" + std::to_string(row) + "," + std::to_string(col) + ")");
    return values_[index(row)][index(col, cols_)];
  }

  void set(int row, int col, T value) override {
    std::ostringstream text;
    text << value;
    record("set(" + std::to_string(row) + "," + std::to_string(col) + "," + text.str() + ")");
    values_[index(row)][index(col, cols_)] = value;
  }

  int getRows() const override {
    record("getRows");
    return rows_;
  }

  int getCols() const override {
    record("getCols");
    return cols_;
  }

  void resize(int rowCount, int colCount) override {
    record("resize(" + std::to_string(rowCount) + "," + std::to_string(colCount) + ")");
    Matrix<T>::resize(rowCount + 1, colCount + 1);
    rows_ = rowCount;
    cols_ = colCount;
    values_.assign(static_cast<std::size_t>(rowCount),
                   std::vector<T>(static_cast<std::size_t>(colCount), T{}));
  }

  std::string toString() const override {
    record("toString");
    return "<text of " + name_ + ">";
  }

  // The held values, without logging.
  const ElementRowsOf<T>& values() const { return values_; }

 private:
  void record(const std::string& call) const { log_->push_back(name_ + "." + call); }

  // A position outside the held shape fails the test instead of reading past the values.
  std::size_t index(int position, int count) const {
    if (position < 1 || position > count) {
      ADD_FAILURE() << name_ << " asked for position " << position << " of " << count;
      throw std::out_of_range("position outside the test double");
    }
    return static_cast<std::size_t>(position - 1);
  }
  std::size_t index(int row) const { return index(row, rows_); }

  std::string name_;
  ElementRowsOf<T> values_;
  int rows_;
  int cols_;
  Log* log_;
};
using RecordingMatrix = RecordingMatrixOf<int>;

// Overrides nothing but getRows, and counts its calls; Matrix's own get and set ask it too.
template <typename T>
class RowCountingMatrixOf : public Matrix<T> {
 public:
  explicit RowCountingMatrixOf(const Matrix<T>& values) : Matrix<T>(values) {}
  using Matrix<T>::operator=;

  int getRows() const override {
    ++calls;
    return Matrix<T>::getRows();
  }

  mutable int calls = 0;
};
using RowCountingMatrix = RowCountingMatrixOf<int>;

enum class Role { Recording, CountingRows, Exact };

// The operands of one call, made by name, each in the role that roleOf gives its name.
template <typename T>
class OperandsOf {
 public:
  OperandsOf(Log& log, std::function<Role(const std::string&)> roleOf)
      : log_(&log), roleOf_(std::move(roleOf)) {}

  Matrix<T>& make(const std::string& name, const ElementRowsOf<T>& values) {
    std::unique_ptr<Matrix<T>>& m = made_[name];
    switch (roleOf_(name)) {
      case Role::Recording:
        m = std::make_unique<RecordingMatrixOf<T>>(name, values, *log_);
        break;
      case Role::CountingRows:
        m = std::make_unique<RowCountingMatrixOf<T>>(matrixFrom(values));
        break;
      case Role::Exact:
        m = std::make_unique<Matrix<T>>(matrixFrom(values));
        break;
    }
    return *m;
  }

  // What the named operand holds, read without logging or counting.
  ElementRowsOf<T> valuesOf(const std::string& name) const {
    const Matrix<T>& m = *made_.at(name);
    if (const auto* recording = dynamic_cast<const RecordingMatrixOf<T>*>(&m)) {
      return recording->values();
    }
    // Matrix's get asks getRows, which a RowCountingMatrix would count.
    const auto* counting = dynamic_cast<const RowCountingMatrixOf<T>*>(&m);
    const int callsBefore = counting != nullptr ? counting->calls : 0;
    ElementRowsOf<T> values = elementsOf(m);
    if (counting != nullptr) counting->calls = callsBefore;
    return values;
  }

  int rowCountCalls(const std::string& name) const {
    return dynamic_cast<const RowCountingMatrixOf<T>&>(*made_.at(name)).calls;
  }

 private:
  Log* log_;
  std::function<Role(const std::string&)> roleOf_;
  std::map<std::string, std::unique_ptr<Matrix<T>>> made_;
};
using Operands = OperandsOf<int>;

std::string operandOf(const std::string& call) { return call.substr(0, call.find('.')); }

// The calls of the log made on the named operand.
Log callsOn(const Log& log, const std::string& name) {
  Log calls;
  for (const std::string& call : log) {
    if (operandOf(call) == name) calls.push_back(call);
  }
  return calls;
}

// How often a RowCountingMatrix in the named operand's place is asked for its rows: at every
// getRows of the log, and inside every get and set, which it does not override.
int rowAsks(const Log& log, const std::string& name) {
  int asks = 0;
  for (const std::string& call : callsOn(log, name)) {
    const std::string operation = call.substr(name.size() + 1);
    if (operation == "getRows" || operation.rfind("get(", 0) == 0 ||
        operation.rfind("set(", 0) == 0) {
      ++asks;
    }
  }
  return asks;
}

// Runs run with every operand recording; then, for each operand, with that one alone recording and
// the others exact Matrix objects with the same values, and with that one alone counting its
// rows. Each operand must see exactly the calls that expected shows for it, in the same order,
// whichever place it has. run checks its own results; it takes an OperandsOf<T>.
template <typename T = int, typename Run>
void expectEveryOperandSeesItsCalls(const Log& expected, Run run) {
  {
    SCOPED_TRACE("every operand recording");
    Log log;
    OperandsOf<T> o(log, [](const std::string&) { return Role::Recording; });
    run(o);
    EXPECT_THAT(log, testing::ElementsAreArray(expected));
  }
  std::set<std::string> names;
  for (const std::string& call : expected) names.insert(operandOf(call));
  for (const std::string& name : names) {
    if (names.size() > 1) {
      SCOPED_TRACE(name + " alone recording");
      Log log;
      OperandsOf<T> o(
          log, [&](const std::string& n) { return n == name ? Role::Recording : Role::Exact; });
      run(o);
      EXPECT_THAT(log, testing::ElementsAreArray(callsOn(expected, name)));
    }
    SCOPED_TRACE(name + " alone counting its rows");
    Log log;
    OperandsOf<T> o(
        log, [&](const std::string& n) { return n == name ? Role::CountingRows : Role::Exact; });
    run(o);
    EXPECT_EQ(o.rowCountCalls(name), rowAsks(expected, name));
  }
}

// How often each operation was called on each matrix: "a.get(1,2)" counts as "a.get".
std::map<std::string, int> callCounts(const Log& log) {
  std::map<std::string, int> counts;
  for (const std::string& call : log) ++counts[call.substr(0, call.find('('))];
  return counts;
}

// The logs one after another.
Log concat(std::initializer_list<Log> parts) {
  Log joined;
  for (const Log& part : parts) joined.insert(joined.end(), part.begin(), part.end());
  return joined;
}

// What a loop `for (k = 1; k <= bound(); ++k) { pass k }` logs, bound being the logged call that
// gives the bound, such as "a.getCols": the bound is asked before every pass and once more to end
// the loop. passes[k - 1] holds the calls of pass k.
Log loopCalls(const std::string& bound, const std::vector<Log>& passes) {
  Log calls;
  for (const Log& pass : passes) {
    calls.push_back(bound);
    calls.insert(calls.end(), pass.begin(), pass.end());
  }
  calls.push_back(bound);
  return calls;
}

TEST(OverridesTest, CopyConstructorAsksShapeOnceAndReadsThroughGet) {
  expectEveryOperandSeesItsCalls(
      {"a.getRows", "a.getCols", "a.get(1,1)", "a.get(1,2)", "a.get(2,1)", "a.get(2,2)"},
      [](Operands& o) {
        const Matrix<int> copy(o.make("a", {{1, 2}, {3, 4}}));
        EXPECT_EQ(elementsOf(copy), (ElementRows{{1, 2}, {3, 4}}));
      });
}

TEST(OverridesTest, SwapSavesOtherResizesBothAndCopiesElements) {
  expectEveryOperandSeesItsCalls(
      concat({// other's shape and values are saved first
              {"b.getRows", "b.getCols", "b.get(1,1)", "b.get(2,1)"},
              // other takes this shape, rows asked before columns
              {"a.getRows", "a.getCols", "b.resize(1,2)"},
              // this is copied into other, with both bounds asked at every test
              loopCalls("a.getRows", {loopCalls("a.getCols", {{"a.get(1,1)", "b.set(1,1,1)"},
                                                              {"a.get(1,2)", "b.set(1,2,2)"}})}),
              // this takes the saved shape and values
              {"a.resize(2,1)", "a.set(1,1,3)", "a.set(2,1,4)"}}),
      [](Operands& o) {
        Matrix<int>& a = o.make("a", {{1, 2}});
        Matrix<int>& b = o.make("b", {{3}, {4}});
        a.swap(b);
        EXPECT_EQ(o.valuesOf("a"), (ElementRows{{3}, {4}}));
        EXPECT_EQ(o.valuesOf("b"), (ElementRows{{1, 2}}));
      });
}

TEST(OverridesTest, SwapWithItselfRestoresFromTheSavedValues) {
  // After the first resize this matrix holds zeros, and that is what it copies onto itself.
  expectEveryOperandSeesItsCalls(
      concat({{"a.getRows", "a.getCols", "a.get(1,1)", "a.get(1,2)"},
              {"a.getRows", "a.getCols", "a.resize(1,2)"},
              loopCalls("a.getRows", {loopCalls("a.getCols", {{"a.get(1,1)", "a.set(1,1,0)"},
                                                              {"a.get(1,2)", "a.set(1,2,0)"}})}),
              {"a.resize(1,2)", "a.set(1,1,1)", "a.set(1,2,2)"}}),
      [](Operands& o) {
        Matrix<int>& a = o.make("a", {{1, 2}});
        a.swap(a);
        EXPECT_EQ(o.valuesOf("a"), (ElementRows{{1, 2}}));
      });
}

TEST(OverridesTest, AssignmentCopiesTheSourceThenSwapsWithTheCopy) {
  {
    SCOPED_TRACE("from another matrix");
    expectEveryOperandSeesItsCalls(
        concat({// the copy reads the source through its overrides
                {"b.getRows", "b.getCols", "b.get(1,1)", "b.get(2,1)"},
                // swapping with the copy: the copy itself is a plain matrix and logs nothing
                {"a.getRows", "a.getCols"},
                loopCalls("a.getRows", {loopCalls("a.getCols", {{"a.get(1,1)"}, {"a.get(1,2)"}})}),
                {"a.resize(2,1)", "a.set(1,1,3)", "a.set(2,1,4)"}}),
        [](Operands& o) {
          Matrix<int>& a = o.make("a", {{1, 2}});
          const Matrix<int>& b = o.make("b", {{3}, {4}});
          const Matrix<int>& returned = (a = b);
          EXPECT_EQ(&returned, &a);
          EXPECT_EQ(o.valuesOf("a"), (ElementRows{{3}, {4}}));
          EXPECT_EQ(o.valuesOf("b"), (ElementRows{{3}, {4}}));
        });
  }
  {
    SCOPED_TRACE("from itself");
    expectEveryOperandSeesItsCalls(
        concat({{"a.getRows", "a.getCols", "a.get(1,1)", "a.get(1,2)"},
                {"a.getRows", "a.getCols"},
                loopCalls("a.getRows", {loopCalls("a.getCols", {{"a.get(1,1)"}, {"a.get(1,2)"}})}),
                {"a.resize(1,2)", "a.set(1,1,1)", "a.set(1,2,2)"}}),
        [](Operands& o) {
          Matrix<int>& a = o.make("a", {{1, 2}});
          const Matrix<int>& source = a;
          const Matrix<int>& returned = (a = source);
          EXPECT_EQ(&returned, &a);
          EXPECT_EQ(o.valuesOf("a"), (ElementRows{{1, 2}}));
        });
  }
}

// The operands of the arithmetic cases: a and b are 2 x 2, row is 1 x 2 and column 2 x 1.
struct ArithmeticOperands {
  explicit ArithmeticOperands(Operands& o)
      : a(o.make("a", {{1, 2}, {3, 4}})),
        b(o.make("b", {{10, 20}, {30, 40}})),
        row(o.make("row", {{5, 6}})),
        column(o.make("column", {{7}, {8}})) {}

  const Matrix<int>& a;
  const Matrix<int>& b;
  const Matrix<int>& row;
  const Matrix<int>& column;
};

TEST(OverridesTest, ArithmeticReadsOperandsInOrderThroughOverrides) {
  // Both operands of add and subtract are 2 x 2; this one is read before the other at each
  // position, and the loop bounds come from this one.
  const Log elementWise =
      concat({{"a.getRows", "b.getRows", "a.getCols", "b.getCols"},
              loopCalls("a.getRows", {loopCalls("a.getCols", {{"a.get(1,1)", "b.get(1,1)"},
                                                              {"a.get(1,2)", "b.get(1,2)"}}),
                                      loopCalls("a.getCols", {{"a.get(2,1)", "b.get(2,1)"},
                                                              {"a.get(2,2)", "b.get(2,2)"}})})});
  // The one element of row times column: the inner bound is asked before every term.
  const Log rowTimesColumn = loopCalls(
      "row.getCols", {{"row.get(1,1)", "column.get(1,1)"}, {"row.get(1,2)", "column.get(2,1)"}});
  // The shape of a, then every element of a once, with both bounds asked at every test.
  const Log eachElementOfA =
      concat({{"a.getRows", "a.getCols"},
              loopCalls("a.getRows", {loopCalls("a.getCols", {{"a.get(1,1)"}, {"a.get(1,2)"}}),
                                      loopCalls("a.getCols", {{"a.get(2,1)"}, {"a.get(2,2)"}})})});
  struct Case {
    const char* description;
    std::function<Matrix<int>(const ArithmeticOperands&)> operation;
    Log expected;
    ElementRows result;
  };
  const Case cases[] = {
      {"add", [](const auto& o) { return o.a.add(o.b); }, elementWise, {{11, 22}, {33, 44}}},
      {"subtract",
       [](const auto& o) { return o.a.subtract(o.b); },
       elementWise,
       {{-9, -18}, {-27, -36}}},
      {"scalar add",
       [](const auto& o) { return o.a.add(100); },
       eachElementOfA,
       {{101, 102}, {103, 104}}},
      {"m * s", [](const auto& o) { return o.a * 3; }, eachElementOfA, {{3, 6}, {9, 12}}},
      {"s * m", [](const auto& o) { return -3 * o.a; }, eachElementOfA, {{-3, -6}, {-9, -12}}},
      {"m - s", [](const auto& o) { return o.a - 1; }, eachElementOfA, {{0, 1}, {2, 3}}},
      {"-m", [](const auto& o) { return -o.a; }, eachElementOfA, {{-1, -2}, {-3, -4}}},
      {"transform",
       [](const auto& o) { return matrix::transform(o.a, [](int v) { return 2 * v; }); },
       eachElementOfA,
       {{2, 4}, {6, 8}}},
      {"toVector",
       [](const auto& o) { return Matrix<int>(2, 2, matrix::toVector(o.a)); },
       eachElementOfA,
       {{1, 2}, {3, 4}}},
      {"trace: the shape, then the diagonal with the row bound asked at every test",
       [](const auto& o) { return Matrix<int>{{matrix::trace(o.a)}}; },
       concat(
           {{"a.getRows", "a.getCols"}, loopCalls("a.getRows", {{"a.get(1,1)"}, {"a.get(2,2)"}})}),
       {{5}}},
      {"multiply",
       [](const auto& o) { return o.row.multiply(o.column); },
       concat({// the check, then the result's shape
               {"row.getCols", "column.getRows", "row.getRows", "column.getCols"},
               // one result element
               loopCalls("row.getRows", {loopCalls("column.getCols", {rowTimesColumn})})}),
       {{5 * 7 + 6 * 8}}},
      {"transform",
       [](const auto& o) { return matrix::transform(o.a, [](int v) { return v * 10; }); },
       eachElementOfA,
       {{10, 20}, {30, 40}}},
      {"forEach: no shape first, only the bounds at every test",
       [](const auto& o) {
         Matrix<int> seen(2, 2);
         matrix::forEach(o.a, [&](int row, int col, int v) { seen.set(row, col, v + 1); });
         return seen;
       },
       Log(eachElementOfA.begin() + 2, eachElementOfA.end()),
       {{2, 3}, {4, 5}}},
      {"transpose of a non-square matrix",
       [](const auto& o) { return o.row.transpose(); },
       concat({// the result's shape, then its rows: the columns of row
               {"row.getCols", "row.getRows"},
               loopCalls("row.getCols", {loopCalls("row.getRows", {{"row.get(1,1)"}}),
                                         loopCalls("row.getRows", {{"row.get(1,2)"}})})}),
       {{5}, {6}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    expectEveryOperandSeesItsCalls(c.expected, [&](Operands& o) {
      EXPECT_EQ(elementsOf(c.operation(ArithmeticOperands(o))), c.result);
    });
  }
}

// A walk whose function resizes its matrix stops at the first bound test that answers another
// count, the resize's own bound: nothing more is read.
TEST(OverridesTest, AWalkStopsAtTheTestThatSeesANewShape) {
  const Log firstRow = {"a.getRows", "a.getCols", "a.get(1,1)"};
  // Every call of a walk over the 2 x 2 a, the resize inserted after the last read.
  Log wholeWalk =
      loopCalls("a.getRows", {loopCalls("a.getCols", {{"a.get(1,1)"}, {"a.get(1,2)"}}),
                              loopCalls("a.getCols", {{"a.get(2,1)"}, {"a.get(2,2)"}})});
  wholeWalk.insert(std::find(wholeWalk.begin(), wholeWalk.end(), "a.get(2,2)") + 1,
                   "a.resize(1,2)");
  struct Case {
    const char* name;
    bool transform;
    int at;
    int rows;
    int cols;
    Log expected;
  };
  const Case cases[] = {
      {"transform, more columns at the first element", true, 1, 2, 3,
       concat({{"a.getRows", "a.getCols"}, firstRow, {"a.resize(2,3)", "a.getCols"}})},
      {"transform, fewer rows at the last element", true, 4, 1, 2,
       concat({{"a.getRows", "a.getCols"}, wholeWalk})},
      {"forEach, more columns at the first element", false, 1, 2, 3,
       concat({firstRow, {"a.resize(2,3)", "a.getCols"}})},
      {"forEach, fewer rows at the last element", false, 4, 1, 2, wholeWalk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expectEveryOperandSeesItsCalls(c.expected, [&](Operands& o) {
      Matrix<int>& a = o.make("a", {{1, 2}, {3, 4}});
      const auto visit = [&](int v) {
        if (v == c.at) a.resize(c.rows, c.cols);
      };
      if (c.transform) {
        EXPECT_MATRIX_EXCEPTION(matrix::transform(a,
                                                  [&](int v) {
                                                    visit(v);
                                                    return v;
                                                  }),
                                "transform: the matrix changed shape");
      } else {
        EXPECT_MATRIX_EXCEPTION(matrix::forEach(a, [&](int, int, int v) { visit(v); }),
                                "forEach: the matrix changed shape");
      }
    });
  }
}

TEST(OverridesTest, MultiplyReadsEachOperandCubedTimes) {
  constexpr int n = 3;
  Log log;
  const RecordingMatrix a("a", {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}, log);
  const RecordingMatrix b("b", {{9, 8, 7}, {6, 5, 4}, {3, 2, 1}}, log);
  const Matrix<int> product = a.multiply(b);
  EXPECT_EQ(callCounts(log), (std::map<std::string, int>{
                                 {"a.get", n * n * n},
                                 {"b.get", n * n * n},
                                 // one for the check, then the inner bound before every term and
                                 // once more to end each sum
                                 {"a.getCols", 1 + n * n * (n + 1)},
                                 {"b.getRows", 1},
                                 {"a.getRows", 1 + (n + 1)},
                                 {"b.getCols", 1 + n * (n + 1)},
                             }));
  EXPECT_EQ(elementsOf(product), (ElementRows{{30, 24, 18}, {84, 69, 54}, {138, 114, 90}}));
}

TEST(OverridesTest, FailedShapeCheckReadsNothing) {
  struct Case {
    const char* description;
    std::function<Matrix<int>(const ArithmeticOperands&)> operation;
    const char* text;
    Log expected;
  };
  const Case cases[] = {
      // Columns are not asked for once the rows differ.
      {"add, rows differ",
       [](const auto& o) { return o.a.add(o.row); },
       "add: incompatible matrices",
       {"a.getRows", "row.getRows"}},
      {"add, columns differ",
       [](const auto& o) { return o.a.add(o.column); },
       "add: incompatible matrices",
       {"a.getRows", "column.getRows", "a.getCols", "column.getCols"}},
      {"subtract, rows differ",
       [](const auto& o) { return o.a.subtract(o.row); },
       "subtract: incompatible matrices",
       {"a.getRows", "row.getRows"}},
      {"subtract, columns differ",
       [](const auto& o) { return o.a.subtract(o.column); },
       "subtract: incompatible matrices",
       {"a.getRows", "column.getRows", "a.getCols", "column.getCols"}},
      {"multiply",
       [](const auto& o) { return o.a.multiply(o.row); },
       "multiply: incompatible matrices",
       {"a.getCols", "row.getRows"}},
      {"trace",
       [](const auto& o) { return Matrix<int>{{matrix::trace(o.row)}}; },
       "trace: not square",
       {"row.getRows", "row.getCols"}},
      {"power, not square",
       [](const auto& o) { return matrix::power(o.row, 2); },
       "power: not square",
       {"row.getRows", "row.getCols"}},
      // The exponent is refused before the shape is asked for.
      {"power, negative exponent",
       [](const auto& o) { return matrix::power(o.row, -1); },
       "power: negative exponent",
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    expectEveryOperandSeesItsCalls(c.expected, [&](Operands& o) {
      EXPECT_MATRIX_EXCEPTION(c.operation(ArithmeticOperands(o)), c.text);
    });
  }
}

TEST(OverridesTest, RowOperationsValidateThenReadBeforeWriting) {
  struct Case {
    Call call;
    Log expected;
    ElementRows result;
  };
  const Case cases[] = {
      {Call::swap(1, 2),
       concat({{"m.getRows", "m.getRows"},
               loopCalls("m.getCols",
                         {{"m.get(1,1)", "m.get(2,1)", "m.set(1,1,3)", "m.set(2,1,1)"},
                          {"m.get(1,2)", "m.get(2,2)", "m.set(1,2,4)", "m.set(2,2,2)"}})}),
       {{3, 4}, {1, 2}}},
      {Call::multiply(2, 5),
       concat({{"m.getRows"},
               loopCalls("m.getCols",
                         {{"m.get(2,1)", "m.set(2,1,15)"}, {"m.get(2,2)", "m.set(2,2,20)"}})}),
       {{1, 2}, {15, 20}}},
      {Call::add(1, 2, 10),
       concat({{"m.getRows", "m.getRows"},
               loopCalls("m.getCols", {{"m.get(1,1)", "m.get(2,1)", "m.set(1,1,31)"},
                                       {"m.get(1,2)", "m.get(2,2)", "m.set(1,2,42)"}})}),
       {{31, 42}, {3, 4}}},
      // the row is read before it is written
      {Call::add(2, 2, 1),
       concat({{"m.getRows", "m.getRows"},
               loopCalls("m.getCols", {{"m.get(2,1)", "m.get(2,1)", "m.set(2,1,6)"},
                                       {"m.get(2,2)", "m.get(2,2)", "m.set(2,2,8)"}})}),
       {{1, 2}, {6, 8}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call.text());
    expectEveryOperandSeesItsCalls(c.expected, [&](Operands& o) {
      c.call.applyTo(o.make("m", {{1, 2}, {3, 4}}));
      EXPECT_EQ(o.valuesOf("m"), c.result);
    });
  }
}

TEST(OverridesTest, RowValidationAsksRowsPerArgumentAndReadsNothingOnFailure) {
  struct Case {
    Call call;
    Log expected;
  };
  // A row below 1 fails before the row count is asked for; the first failure ends validation.
  const Case cases[] = {
      {Call::swap(0, 1), {}},
      {Call::swap(3, 1), {"m.getRows"}},
      {Call::swap(1, 0), {"m.getRows"}},
      {Call::swap(1, 3), {"m.getRows", "m.getRows"}},
      {Call::multiply(-1, 2), {}},
      {Call::multiply(3, 2), {"m.getRows"}},
      {Call::add(0, 1, 1), {}},
      {Call::add(3, 1, 1), {"m.getRows"}},
      {Call::add(2, 0, 1), {"m.getRows"}},
      {Call::add(1, -1, 1), {"m.getRows"}},
      {Call::add(2, 3, 1), {"m.getRows", "m.getRows"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call.text());
    expectEveryOperandSeesItsCalls(c.expected, [&](Operands& o) {
      EXPECT_MATRIX_EXCEPTION(c.call.applyTo(o.make("m", {{1, 2}, {3, 4}})), c.call.oobText());
      EXPECT_EQ(o.valuesOf("m"), (ElementRows{{1, 2}, {3, 4}}));
    });
  }
}

TEST(OverridesTest, PredicatesStopAtTheDecidingRead) {
  struct Case {
    const char* description;
    std::function<bool(Operands&)> predicate;
    bool answer;
    Log expected;
  };
  const Case cases[] = {
      {"equals, equal: bounds come from this matrix, the other's shape is asked once",
       [](Operands& o) {
         return o.make("a", {{1, 2}}).equals(o.make("b", {{1, 2}}));
       },
       true,
       concat({{"a.getRows", "b.getRows", "a.getCols", "b.getCols"},
               loopCalls("a.getRows", {loopCalls("a.getCols", {{"a.get(1,1)", "b.get(1,1)"},
                                                               {"a.get(1,2)", "b.get(1,2)"}})})})},
      {"equals, first elements differ",
       [](Operands& o) {
         return o.make("a", {{1, 2}}).equals(o.make("b", {{9, 2}}));
       },
       false,
       {"a.getRows", "b.getRows", "a.getCols", "b.getCols", "a.getRows", "a.getCols", "a.get(1,1)",
        "b.get(1,1)"}},
      {"equals, row counts differ",
       [](Operands& o) {
         return o.make("a", {{1, 2}}).equals(o.make("b", {{1}, {2}}));
       },
       false,
       {"a.getRows", "b.getRows"}},
      {"isZero, nonzero second element",
       [](Operands& o) {
         return o.make("a", {{0, -5}}).isZero();
       },
       false,
       {"a.getRows", "a.getCols", "a.get(1,1)", "a.getCols", "a.get(1,2)"}},
      {"isIdentity, identity: a nonzero diagonal element is read twice",
       [](Operands& o) {
         return o.make("a", {{1, 0}, {0, 1}}).isIdentity();
       },
       true,
       concat(
           {{"a.getRows", "a.getCols"},
            loopCalls("a.getRows",
                      {loopCalls("a.getCols", {{"a.get(1,1)", "a.get(1,1)"}, {"a.get(1,2)"}}),
                       loopCalls("a.getCols", {{"a.get(2,1)"}, {"a.get(2,2)", "a.get(2,2)"}})})})},
      {"isIdentity, diagonal 2",
       [](Operands& o) {
         return o.make("a", {{2, 0}, {0, 1}}).isIdentity();
       },
       false,
       {"a.getRows", "a.getCols", "a.getRows", "a.getCols", "a.get(1,1)", "a.get(1,1)"}},
      {"isIdentity, a diagonal 0 is read once and decides",
       [](Operands& o) {
         return o.make("a", {{0, 0}, {0, 1}}).isIdentity();
       },
       false,
       {"a.getRows", "a.getCols", "a.getRows", "a.getCols", "a.get(1,1)"}},
      {"isIdentity, off-diagonal 1 is read once",
       [](Operands& o) {
         return o.make("a", {{1, 1}, {0, 1}}).isIdentity();
       },
       false,
       {"a.getRows", "a.getCols", "a.getRows", "a.getCols", "a.get(1,1)", "a.get(1,1)", "a.getCols",
        "a.get(1,2)"}},
      {"isIdentity, not square",
       [](Operands& o) {
         return o.make("a", {{1, 0}}).isIdentity();
       },
       false,
       {"a.getRows", "a.getCols"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    expectEveryOperandSeesItsCalls(c.expected,
                                   [&](Operands& o) { EXPECT_EQ(c.predicate(o), c.answer); });
  }
}

// approxEquals reads as equals does: bounds from the left operand, the right one's shape asked
// once.
TEST(OverridesTest, ApproxEqualsStopsAtTheDecidingRead) {
  struct Case {
    const char* description;
    ElementRowsOf<double> right;
    bool answer;
    Log expected;
  };
  const Case cases[] = {
      {"within the tolerance",
       {{1.25, 2}},
       true,
       concat({{"a.getRows", "b.getRows", "a.getCols", "b.getCols"},
               loopCalls("a.getRows", {loopCalls("a.getCols", {{"a.get(1,1)", "b.get(1,1)"},
                                                               {"a.get(1,2)", "b.get(1,2)"}})})})},
      {"first elements differ past the tolerance",
       {{9, 2}},
       false,
       {"a.getRows", "b.getRows", "a.getCols", "b.getCols", "a.getRows", "a.getCols", "a.get(1,1)",
        "b.get(1,1)"}},
      {"row counts differ", {{1}, {2}}, false, {"a.getRows", "b.getRows"}},
      {"column counts differ",
       {{1, 2, 3}},
       false,
       {"a.getRows", "b.getRows", "a.getCols", "b.getCols"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    expectEveryOperandSeesItsCalls<double>(c.expected, [&](OperandsOf<double>& o) {
      EXPECT_EQ(matrix::approxEquals(o.make("a", {{1, 2}}), o.make("b", c.right), 0.5), c.answer);
    });
  }
}

// A view asks only for the other matrix's shape before it refuses another one: nothing is read or
// copied first.
TEST(OverridesTest, ViewsRefuseAnotherShapeBeforeReadingAnything) {
  using Action = std::function<void(Matrix<int> & view, Matrix<int> & other)>;
  const Action swapWith = [](Matrix<int>& view, Matrix<int>& other) { view.swap(other); };
  const Action assignFrom = [](Matrix<int>& view, Matrix<int>& other) { view = other; };
  struct Case {
    const char* description;
    bool transposed;  // a transposed view of m, else the 2 x 2 block at (1, 1) of m
    Action action;
    ElementRows other;
    const char* text;
    Log expected;
  };
  // A block view asks m for its shape once, when it is made; a transposed view asks at every call.
  const Case cases[] = {
      {"swap of a block view, columns differ",
       false,
       swapWith,
       {{1, 2, 3}, {4, 5, 6}},
       "swap: incompatible matrices",
       {"m.getRows", "m.getCols", "o.getRows", "o.getCols"}},
      {"assignment to a block view, rows differ",
       false,
       assignFrom,
       {{1, 2}},
       "operator=: incompatible matrices",
       {"m.getRows", "m.getCols", "o.getRows"}},
      {"swap of a transposed view, rows differ",
       true,
       swapWith,
       {{1, 2}},
       "swap: incompatible matrices",
       {"m.getCols", "m.getRows", "o.getRows"}},
      {"assignment to a transposed view, columns differ",
       true,
       assignFrom,
       {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}},
       "operator=: incompatible matrices",
       {"m.getCols", "m.getRows", "o.getRows", "o.getCols"}},
  };
  const ElementRows viewed = {{1, 2, 3}, {4, 5, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    expectEveryOperandSeesItsCalls(c.expected, [&](Operands& o) {
      Matrix<int>& m = o.make("m", viewed);
      Matrix<int>& other = o.make("o", c.other);
      std::unique_ptr<Matrix<int>> view;
      if (c.transposed) {
        view = std::make_unique<TransposedView<int>>(m);
      } else {
        view = std::make_unique<BlockView<int>>(m, 1, 1, 2, 2);
      }
      EXPECT_MATRIX_EXCEPTION(c.action(*view, other), c.text);
      EXPECT_EQ(o.valuesOf("m"), viewed);
      EXPECT_EQ(o.valuesOf("o"), c.other);
    });
  }
}

// A swap that would write through one of the library's read-only views, either side and any
// number of views deep, is refused once the shapes agree, before anything is read or written: the
// viewed matrices are asked for the two shapes and nothing else. Another shape still decides first.
TEST(OverridesTest, ViewSwapThroughAReadOnlyViewAsksOnlyForTheShapes) {
  // Each side is a view of its own matrix: w a writable transposed view of a; r a read-only
  // transposed view of b, or a writable view over one (stacked); m the plain matrix a itself.
  enum class Side { w, r, stackedTransposed, stackedBlock, m };
  struct Case {
    const char* description;
    Side left;
    Side right;
    ElementRows b;
    const char* text;
    Log expected;
  };
  const ElementRows square = {{5, 6}, {7, 8}};
  // A block over the read-only view asks for its shape once, when it is made.
  const Log blockMade = {"b.getCols", "b.getRows"};
  const Case cases[] = {
      {"w.swap(r)",
       Side::w,
       Side::r,
       square,
       "swap: read-only view",
       {"a.getCols", "a.getRows", "b.getCols", "b.getRows"}},
      {"r.swap(w), refused by the read-only view itself",
       Side::r,
       Side::w,
       square,
       "swap: read-only view",
       {}},
      {"a transposed view over r swapped with w",
       Side::stackedTransposed,
       Side::w,
       square,
       "swap: read-only view",
       {"b.getRows", "b.getCols", "a.getCols", "a.getRows"}},
      {"w swapped with a transposed view over r",
       Side::w,
       Side::stackedTransposed,
       square,
       "swap: read-only view",
       {"a.getCols", "a.getRows", "b.getRows", "b.getCols"}},
      {"a block over r swapped with w", Side::stackedBlock, Side::w, square, "swap: read-only view",
       concat({blockMade, {"a.getCols", "a.getRows"}})},
      {"w swapped with a block over r", Side::w, Side::stackedBlock, square, "swap: read-only view",
       concat({blockMade, {"a.getCols", "a.getRows"}})},
      {"a transposed view over r swapped with a plain matrix",
       Side::stackedTransposed,
       Side::m,
       square,
       "swap: read-only view",
       {"b.getRows", "b.getCols", "a.getRows", "a.getCols"}},
      {"w.swap(r), rows differ: the shape decides first",
       Side::w,
       Side::r,
       {{5, 6, 7}, {8, 9, 10}},
       "swap: incompatible matrices",
       {"a.getCols", "a.getRows", "b.getCols"}},
  };
  const ElementRows aValues = {{1, 2}, {3, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    expectEveryOperandSeesItsCalls(c.expected, [&](Operands& o) {
      Matrix<int>& a = o.make("a", aValues);
      Matrix<int>& b = o.make("b", c.b);
      // Made up front, in the order of the sides, so that only a block's making asks anything.
      TransposedView<int> w(a);
      ReadOnlyTransposedView<int> r(b);
      std::unique_ptr<Matrix<int>> stacked;
      if (c.left == Side::stackedTransposed || c.right == Side::stackedTransposed) {
        stacked = std::make_unique<TransposedView<int>>(r);
      } else if (c.left == Side::stackedBlock || c.right == Side::stackedBlock) {
        stacked = std::make_unique<BlockView<int>>(r, 1, 1, 2, 2);
      }
      const auto side = [&](Side s) -> Matrix<int>& {
        switch (s) {
          case Side::w:
            return w;
          case Side::r:
            return r;
          case Side::m:
            return a;
          case Side::stackedTransposed:
          case Side::stackedBlock:
            break;
        }
        return *stacked;
      };
      Matrix<int>& left = side(c.left);
      Matrix<int>& right = side(c.right);
      EXPECT_MATRIX_EXCEPTION(left.swap(right), c.text);
      EXPECT_EQ(o.valuesOf("a"), aValues);
      EXPECT_EQ(o.valuesOf("b"), c.b);
    });
  }
}

// Matrix's own get and set refuse a row below 1 before asking getRows(), as the row operations
// do; a row from 1 on is tested against getRows() once.
TEST(OverridesTest, GetAndSetAskNoRowCountForARowBelowOne) {
  struct Case {
    int row;
    int col;
    const char* cause;
    int rowAsks;
  };
  const Case cases[] = {
      {0, 1, "OOB row", 0}, {-1, 2, "OOB row", 0}, {INT_MIN, 1, "OOB row", 0},
      {0, 0, "OOB row", 0}, {3, 1, "OOB row", 1},  {1, 0, "OOB column", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "(" << c.row << ", " << c.col << ")");
    RowCountingMatrix m(matrixFrom<int>({{1, 2}, {3, 4}}));
    EXPECT_MATRIX_EXCEPTION(m.get(c.row, c.col), std::string("get: ") + c.cause);
    EXPECT_EQ(m.calls, c.rowAsks);
    m.calls = 0;
    EXPECT_MATRIX_EXCEPTION(m.set(c.row, c.col, 9), std::string("set: ") + c.cause);
    EXPECT_EQ(m.calls, c.rowAsks);
  }
}

TEST(OverridesTest, PrintWritesTheOverriddenTextOnce) {
  Log log;
  const RecordingMatrix a("a", {{1, 2}}, log);
  std::ostringstream os;
  std::ostream& returned = a.print(os);
  EXPECT_EQ(&returned, &os);
  EXPECT_THAT(log, testing::ElementsAreArray(Log{"a.toString"}));
  EXPECT_EQ(os.str(), "<text of a>");
}

// Rendering takes the shape only from the bounds it asks for, never from Matrix's fields, which
// differ here.
TEST(OverridesTest, RenderingAsksBoundsAtEveryTestAndReadsThroughGet) {
  // A border asks for the columns before each of its two cells and once more at its end; every row
  // line is followed by a border.
  const Log border = loopCalls("a.getCols", {{}, {}});
  expectEveryOperandSeesItsCalls(
      concat({border,
              loopCalls(
                  "a.getRows",
                  {concat({loopCalls("a.getCols", {{"a.get(1,1)"}, {"a.get(1,2)"}}), border}),
                   concat({loopCalls("a.getCols", {{"a.get(2,1)"}, {"a.get(2,2)"}}), border})})}),
      [](Operands& o) {
        EXPECT_EQ(o.make("a", {{1, 2}, {3, 4}}).Matrix<int>::toString(),
                  "+---+---+\n|  1|  2|\n+---+---+\n|  3|  4|\n+---+---+");
      });
}

// Floating-point fields are laid out once all are known: the shape is asked once and each element
// read once, row by row, whatever the stream's settings.
TEST(OverridesTest, FloatingPointRenderingAsksTheShapeOnceAndReadsEachElementOnce) {
  const Log expected{"a.getRows",  "a.getCols",  "a.get(1,1)",
                     "a.get(1,2)", "a.get(2,1)", "a.get(2,2)"};
  expectEveryOperandSeesItsCalls<double>(expected, [](OperandsOf<double>& o) {
    EXPECT_EQ(o.make("a", {{1, 2.5}, {-3, 4}}).Matrix<double>::toString(),
              "+---+---+\n|  1|2.5|\n+---+---+\n| -3|  4|\n+---+---+");
  });
  expectEveryOperandSeesItsCalls<double>(expected, [](OperandsOf<double>& o) {
    std::ostringstream os;
    os << std::fixed << std::setprecision(1);
    o.make("a", {{1, 2.5}, {-3, 4}}).print(os);
    EXPECT_EQ(os.str(), "+----+----+\n| 1.0| 2.5|\n+----+----+\n|-3.0| 4.0|\n+----+----+");
  });
}

}  // namespace

namespace {

// Presents its stored column count on the first call and one less on every later call, as a
// subclass whose shape changes under an operation may: the loops then stop a column short, and
// part of every result stays unvisited. Its rows are Matrix's own, so it accepts every write to
// its Matrix part.
class ShrinkingMatrix : public Matrix<int> {
 public:
  explicit ShrinkingMatrix(const Matrix<int>& values) : Matrix<int>(values) {}
  ShrinkingMatrix(const ShrinkingMatrix&) = delete;
  ShrinkingMatrix& operator=(const ShrinkingMatrix&) = delete;
  using Matrix<int>::operator=;

  int getCols() const override { return Matrix<int>::getCols() - (colsAsked++ > 0 ? 1 : 0); }

 private:
  mutable int colsAsked = 0;
};

// The elements of m's Matrix part, read past any override.
ElementRows storedElementsOf(const Matrix<int>& m) {
  ElementRows rows;
  for (int i = 1; i <= m.Matrix<int>::getRows(); ++i) {
    std::vector<int> row;
    for (int j = 1; j <= m.Matrix<int>::getCols(); ++j) row.push_back(m.Matrix<int>::get(i, j));
    rows.push_back(row);
  }
  return rows;
}

}  // namespace

// An operation whose operand's counts drop under it leaves positions of its result unvisited;
// they must read 0, never what the memory held before. A matrix of the result's size is filled
// with a value no operation here can produce and freed just before, so that its memory is the
// likeliest to come back; valgrind reports any unwritten element that is read.
TEST(OverridesTest, PositionsLeftUnvisitedByShrinkingCountsAreZero) {
  constexpr int size = 40;
  constexpr int stale = 0x5a5a5a5a;
  const Matrix<int> small = matrix_test::numbered(size, size);  // elements below 450
  // Each runs an operation with the shrinking operand where its column count bounds a loop, and
  // returns the elements of what the operation built or stored into.
  struct Case {
    const char* name;
    std::function<ElementRows(ShrinkingMatrix&)> run;
  };
  const auto built = [](const Matrix<int>& result) { return storedElementsOf(result); };
  const std::vector<Case> cases = {
      {"add", [&](ShrinkingMatrix& m) { return built(m.add(small)); }},
      {"subtract", [&](ShrinkingMatrix& m) { return built(m.subtract(small)); }},
      {"multiply", [&](ShrinkingMatrix& m) { return built(small.multiply(m)); }},
      {"scalar add", [&](ShrinkingMatrix& m) { return built(m.add(3)); }},
      {"transpose", [&](ShrinkingMatrix& m) { return built(m.transpose()); }},
      {"m * s", [&](ShrinkingMatrix& m) { return built(m * 3); }},
      {"s * m", [&](ShrinkingMatrix& m) { return built(3 * m); }},
      {"m - s", [&](ShrinkingMatrix& m) { return built(m - 3); }},
      {"-m", [&](ShrinkingMatrix& m) { return built(-m); }},
      {"+=", [&](ShrinkingMatrix& m) { return storedElementsOf(m += small); }},
      {"-=", [&](ShrinkingMatrix& m) { return storedElementsOf(m -= small); }},
      {"*=",
       [&](ShrinkingMatrix& m) {
         Matrix<int> target(small);
         return storedElementsOf(target *= m);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShrinkingMatrix operand(small);
    {
      Matrix<int> freed(size, size);
      for (int i = 1; i <= size; ++i) {
        for (int j = 1; j <= size; ++j) freed.set(i, j, stale);
      }
    }
    const ElementRows values = c.run(operand);
    ASSERT_EQ(values.size(), static_cast<std::size_t>(size));
    std::ptrdiff_t staleCount = 0;
    for (const std::vector<int>& row : values)
      staleCount += std::count(row.begin(), row.end(), stale);
    EXPECT_EQ(staleCount, 0);
    // The last column, or for transpose the last row, is never visited.
    EXPECT_EQ(values.back().back(), 0);
  }
}

// Every member the interface names once is one function: its address deduces, as std::mem_fn and
// generic code need, and a call through it is a virtual call that reaches the override.
TEST(OverridesTest, MembersNamedOnceAreOneFunctionEachAndCallsThroughThemReachOverrides) {
  using M = Matrix<int>;
  const auto assign = &M::operator=;
  const auto swapWith = &M::swap;
  const auto get = &M::get;
  const auto set = &M::set;
  const auto getRows = &M::getRows;
  const auto getCols = &M::getCols;
  const auto rowSwap = &M::rowSwap;
  const auto rowMultiply = &M::rowMultiply;
  const auto rowAdd = &M::rowAdd;
  const auto equals = &M::equals;
  const auto isZero = &M::isZero;
  const auto isIdentity = &M::isIdentity;
  const auto subtract = &M::subtract;
  const auto multiply = &M::multiply;
  const auto transpose = &M::transpose;
  const auto print = &M::print;
  const auto toString = &M::toString;
  const auto resize = &M::resize;

  Log log;
  RecordingMatrix m("m", {{1, 2}, {3, 4}}, log);
  EXPECT_EQ(std::mem_fn(getRows)(m), 2);
  EXPECT_EQ(std::invoke(getCols, m), 2);
  EXPECT_EQ(std::mem_fn(get)(m, 2, 1), 3);
  std::invoke(set, m, 1, 2, 5);
  EXPECT_EQ(log, (Log{"m.getRows", "m.getCols", "m.get(2,1)", "m.set(1,2,5)"}));
  EXPECT_EQ(std::mem_fn(toString)(m), "<text of m>");
  std::ostringstream printed;
  EXPECT_EQ(&std::invoke(print, m, printed), &printed);
  EXPECT_EQ(printed.str(), "<text of m>");

  // The held values, not the zeros of the Matrix part: each call went through the overrides.
  std::mem_fn(rowMultiply)(m, 1, 10);
  EXPECT_EQ(m.values(), (ElementRows{{10, 50}, {3, 4}}));
  std::invoke(rowAdd, m, 2, 1, 2);
  EXPECT_EQ(m.values(), (ElementRows{{10, 50}, {23, 104}}));
  std::mem_fn(rowSwap)(m, 1, 2);
  EXPECT_EQ(m.values(), (ElementRows{{23, 104}, {10, 50}}));

  const Matrix<int> same = matrixFrom<int>({{23, 104}, {10, 50}});
  EXPECT_TRUE(std::invoke(equals, m, same));
  EXPECT_FALSE(std::mem_fn(isZero)(m));
  EXPECT_FALSE(std::invoke(isIdentity, m));
  EXPECT_TRUE(std::invoke(subtract, m, same).isZero());
  EXPECT_EQ(elementsOf(std::mem_fn(multiply)(m, Matrix<int>::identity(2))), m.values());
  EXPECT_EQ(elementsOf(std::invoke(transpose, m)), (ElementRows{{23, 10}, {104, 50}}));

  std::invoke(resize, m, 1, 3);
  EXPECT_EQ(m.values(), (ElementRows{{0, 0, 0}}));
  EXPECT_EQ(&std::invoke(assign, m, matrixFrom<int>({{7, 8}})), &m);
  EXPECT_EQ(m.values(), (ElementRows{{7, 8}}));
  Matrix<int> other = matrixFrom<int>({{9}});
  std::mem_fn(swapWith)(m, other);
  EXPECT_EQ(m.values(), (ElementRows{{9}}));
  EXPECT_EQ(elementsOf(other), (ElementRows{{7, 8}}));
}
