// A derived matrix that overrides element access sees every call the library makes, in order.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <matrix/Matrix.h>

#include <cstddef>
#include <functional>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "matrix_test_helpers.h"

namespace {

using matrix_test::elementsOf;
using Grid = std::vector<std::vector<int>>;
using Log = std::vector<std::string>;

// Keeps its own shape and values and logs every call made to it as "name.operation(args)".
// The base part is kept at the same shape but stays all zero, so an operation that bypassed
// get would read 0 instead of the values held here; the row count also agrees with ours for the
// one decision of the base rendering that reads the field.
class RecordingMatrix : public Matrix<int> {
 public:
  // The column count comes from the first row, so all rows must have that row's length: index
  // checks a column against cols_, not against the row it reads. {{1, 2}, {3, 4}} gives 2 x 2, and
  // an empty grid gives 0 x 0. The log is kept by address and must outlive the matrix.
  // Construction logs nothing, so a test's log starts with the operation under test.
  RecordingMatrix(std::string name, const Grid& values, Log& log)
      : Matrix<int>(static_cast<int>(values.size()),
                    values.empty() ? 0 : static_cast<int>(values.front().size())),
        name_(std::move(name)),
        values_(values),
        rows_(static_cast<int>(values.size())),
        cols_(values.empty() ? 0 : static_cast<int>(values.front().size())),
        log_(&log) {}

  RecordingMatrix(const RecordingMatrix&) = delete;
  // With this deleted, a = b between two recording matrices does not compile, since the deleted
  // overload matches better than the inherited one. Assign through a Matrix<int>& instead, as the
  // assignment test does.
  RecordingMatrix& operator=(const RecordingMatrix&) = delete;
  using Matrix<int>::operator=;

  // The call is logged before the position is checked, so a position outside the shape still shows
  // as the last entry. The check uses rows_ and cols_, not getRows() and getCols(), which would
  // add entries of their own.
  int get(int row, int col) const override {
    record("get(" + std::to_string(row) + "," + std::to_string(col) + ")");
    return values_[index(row)][index(col, cols_)];
  }

  // The written value is part of the entry, so the tests pin what is stored at each step and not
  // just where. In the swap of a matrix with itself, this is what shows zeros being written before
  // the real values return.
  void set(int row, int col, int value) override {
    record("set(" + std::to_string(row) + "," + std::to_string(col) + "," + std::to_string(value) +
           ")");
    values_[index(row)][index(col, cols_)] = value;
  }

  int getRows() const override {
    // Entries without arguments carry no parentheses; callCounts relies on this to take them
    // whole.
    record("getRows");
    return rows_;
  }

  int getCols() const override {
    record("getCols");
    return cols_;
  }

  // A resize discards the old values and leaves zeros, so a caller that needs the old elements
  // must read them first. The swap tests depend on this.
  void resize(int rowCount, int colCount) override {
    record("resize(" + std::to_string(rowCount) + "," + std::to_string(colCount) + ")");
    // The qualified name calls the base version directly; an unqualified call would come back to
    // this override without end. It runs before the members here change, so if it throws, the held
    // shape and values stay as they were.
    Matrix<int>::resize(rowCount, colCount);
    rows_ = rowCount;
    cols_ = colCount;
    values_.assign(static_cast<std::size_t>(rowCount),
                   std::vector<int>(static_cast<std::size_t>(colCount), 0));
  }

  // The text holds the name and no elements, so it cannot be mistaken for the output of the base
  // rendering.
  std::string toString() const override {
    record("toString");
    return "<text of " + name_ + ">";
  }

  // The held values, without logging.
  const Grid& values() const { return values_; }

 private:
  // The log is reached through a pointer, so the const accessors can append to it. Matrices that
  // share one log have their calls interleaved in the order they happen, which is what the tests
  // compare.
  void record(const std::string& call) const { log_->push_back(name_ + "." + call); }

  // A position outside the held shape fails the test instead of reading past the values.
  std::size_t index(int position, int count) const {
    if (position < 1 || position > count) {
      // ADD_FAILURE marks the test as failed even if a caller catches the exception that follows.
      // The exception is then needed to stop the access itself, because ADD_FAILURE lets execution
      // go on.
      ADD_FAILURE() << name_ << " asked for position " << position << " of " << count;
      // This type is not a MatrixException, so EXPECT_MATRIX_EXCEPTION cannot take it for the
      // library's own refusal of a bad row or shape.
      throw std::out_of_range("position outside the test double");
    }
    // Positions count from 1 and the vectors from 0: in a matrix of 2 rows, row 2 is held at index
    // 1, while rows 0 and 3 have already been refused above.
    return static_cast<std::size_t>(position - 1);
  }
  std::size_t index(int row) const { return index(row, rows_); }

  std::string name_;
  Grid values_;
  // The shape is held apart from values_ because a grid with no rows cannot tell its column count:
  // after resize(0, 3) the grid is empty, but cols_ is still 3.
  int rows_;
  int cols_;
  // Not owned. The test declares its log before the matrices, so it is destroyed after them.
  Log* log_;
};

// How often each operation was called on each matrix: "a.get(1,2)" counts as "a.get".
std::map<std::string, int> callCounts(const Log& log) {
  std::map<std::string, int> counts;
  // For an entry with no parenthesis find returns npos, and substr then takes the whole entry:
  // "a.getRows" is counted under its full text. A new key starts at 0 before the increment.
  for (const std::string& call : log) ++counts[call.substr(0, call.find('('))];
  return counts;
}

// The shape is asked for once and not again at each loop test, unlike in the arithmetic below. The
// base part of a holds zeros, so a copy taken from its fields would fail the comparison of
// elements. The copy is a plain Matrix and logs nothing when it is read.
TEST(OverridesTest, CopyConstructorAsksShapeOnceAndReadsThroughGet) {
  Log log;
  const RecordingMatrix a("a", {{1, 2}, {3, 4}}, log);
  const Matrix<int> copy(a);
  EXPECT_THAT(log, testing::ElementsAreArray(Log{"a.getRows", "a.getCols", "a.get(1,1)",
                                                 "a.get(1,2)", "a.get(2,1)", "a.get(2,2)"}));
  EXPECT_EQ(elementsOf(copy), (Grid{{1, 2}, {3, 4}}));
}

// A 1 x 2 and a 2 x 1 matrix are used so that both shapes must change. The values 3 and 4 have to
// be saved first because b.resize(1,2) wipes them. The last two writes come from the saved copy,
// so no bounds are asked between them.
TEST(OverridesTest, SwapSavesOtherResizesBothAndCopiesElements) {
  Log log;
  RecordingMatrix a("a", {{1, 2}}, log);
  RecordingMatrix b("b", {{3}, {4}}, log);
  a.swap(b);
  EXPECT_THAT(log, testing::ElementsAreArray(Log{
                       // other's shape and values are saved first
                       "b.getRows", "b.getCols", "b.get(1,1)", "b.get(2,1)",
                       // other takes this shape, rows asked before columns
                       "a.getRows", "a.getCols", "b.resize(1,2)",
                       // this is copied into other, with both bounds asked at every test
                       "a.getRows", "a.getCols", "a.get(1,1)", "b.set(1,1,1)", "a.getCols",
                       "a.get(1,2)", "b.set(1,2,2)", "a.getCols", "a.getRows",
                       // this takes the saved shape and values
                       "a.resize(2,1)", "a.set(1,1,3)", "a.set(2,1,4)"}));
  EXPECT_EQ(a.values(), (Grid{{3}, {4}}));
  EXPECT_EQ(b.values(), (Grid{{1, 2}}));
}

// The values 1 and 2 are saved, the first resize zeroes the matrix, and the copying loop then
// reads and writes 0 twice. After the second resize the saved 1 and 2 are written back, so the
// matrix ends as it began. Without the saving step the zeros would remain.
TEST(OverridesTest, SwapWithItselfRestoresFromTheSavedValues) {
  Log log;
  RecordingMatrix a("a", {{1, 2}}, log);
  a.swap(a);
  // After the first resize this matrix holds zeros, and that is what it copies onto itself.
  EXPECT_THAT(log, testing::ElementsAreArray(
                       Log{"a.getRows", "a.getCols", "a.get(1,1)", "a.get(1,2)", "a.getRows",
                           "a.getCols", "a.resize(1,2)", "a.getRows", "a.getCols", "a.get(1,1)",
                           "a.set(1,1,0)", "a.getCols", "a.get(1,2)", "a.set(1,2,0)", "a.getCols",
                           "a.getRows", "a.resize(1,2)", "a.set(1,1,1)", "a.set(1,2,2)"}));
  EXPECT_EQ(a.values(), (Grid{{1, 2}}));
}

// The log is that of a copy construction followed by a swap in which the other side is silent.
// After b is read, a is asked for its shape, its old values 1 and 2 are read into the copy, and
// then a is resized to 2 x 1 and given 3 and 4. Self-assignment takes the same path with no
// shortcut, so it reads a twice and writes it once.
TEST(OverridesTest, AssignmentCopiesTheSourceThenSwapsWithTheCopy) {
  struct Case {
    const char* description;
    bool fromItself;
    Log expected;
    Grid result;
  };
  const Case cases[] = {
      {"from another matrix",
       false,
       {// the copy reads the source through its overrides
        "b.getRows", "b.getCols", "b.get(1,1)", "b.get(2,1)",
        // swapping with the copy: the copy itself is a plain matrix and logs nothing
        "a.getRows", "a.getCols", "a.getRows", "a.getCols", "a.get(1,1)", "a.getCols", "a.get(1,2)",
        "a.getCols", "a.getRows", "a.resize(2,1)", "a.set(1,1,3)", "a.set(2,1,4)"},
       {{3}, {4}}},
      {"from itself",
       true,
       {"a.getRows", "a.getCols", "a.get(1,1)", "a.get(1,2)", "a.getRows", "a.getCols", "a.getRows",
        "a.getCols", "a.get(1,1)", "a.getCols", "a.get(1,2)", "a.getCols", "a.getRows",
        "a.resize(1,2)", "a.set(1,1,1)", "a.set(1,2,2)"},
       {{1, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    Log log;
    RecordingMatrix a("a", {{1, 2}}, log);
    const RecordingMatrix b("b", {{3}, {4}}, log);
    // The base reference selects Matrix's assignment operator; the derived class's own is deleted.
    Matrix<int>& target = a;
    // Both arms are lvalues, so source refers to a or b itself and no temporary adds reads to the
    // log.
    const Matrix<int>& source = c.fromItself ? static_cast<const Matrix<int>&>(a) : b;
    const Matrix<int>& returned = (target = source);
    EXPECT_EQ(&returned, &target);
    EXPECT_THAT(log, testing::ElementsAreArray(c.expected));
    EXPECT_EQ(a.values(), c.result);
    EXPECT_EQ(b.values(), (Grid{{3}, {4}}));
  }
}

// The loops ask for their bounds again at every test. For 2 x 2 operands, after the four calls of
// the shape check, the row bound is asked 3 times and the column bound 3 times in each of the 2
// rows. Storing a bound in a local variable would leave the results right but change these logs.
TEST(OverridesTest, ArithmeticReadsOperandsInOrderThroughOverrides) {
  // Both operands of add and subtract are 2 x 2; this one is read before the other at each
  // position, and the loop bounds come from this one.
  const Log elementWise = {"a.getRows",  "b.getRows",  "a.getCols",  "b.getCols",  "a.getRows",
                           "a.getCols",  "a.get(1,1)", "b.get(1,1)", "a.getCols",  "a.get(1,2)",
                           "b.get(1,2)", "a.getCols",  "a.getRows",  "a.getCols",  "a.get(2,1)",
                           "b.get(2,1)", "a.getCols",  "a.get(2,2)", "b.get(2,2)", "a.getCols",
                           "a.getRows"};
  // All operations share one signature, so one loop can run cases that need different operands;
  // each lambda leaves the operands it does not use unnamed.
  struct Case {
    const char* description;
    std::function<Matrix<int>(const RecordingMatrix&, const RecordingMatrix&,
                              const RecordingMatrix&, const RecordingMatrix&)>
        operation;  // on a (2 x 2), b (2 x 2), row (1 x 2) and column (2 x 1)
    Log expected;
    Grid result;
  };
  // The scalar add has no second shape to check, but asks for a's shape once before the loops ask
  // for their bounds. The transpose runs over the columns of the source outside and over its rows
  // inside, which is why getRows surrounds each get in its log.
  const Case cases[] = {
      {"add",
       [](const auto& a, const auto& b, const auto&, const auto&) { return a.add(b); },
       elementWise,
       {{11, 22}, {33, 44}}},
      {"subtract",
       [](const auto& a, const auto& b, const auto&, const auto&) { return a.subtract(b); },
       elementWise,
       {{-9, -18}, {-27, -36}}},
      {"scalar add",
       [](const auto& a, const auto&, const auto&, const auto&) { return a.add(100); },
       {"a.getRows", "a.getCols", "a.getRows", "a.getCols", "a.get(1,1)", "a.getCols", "a.get(1,2)",
        "a.getCols", "a.getRows", "a.getCols", "a.get(2,1)", "a.getCols", "a.get(2,2)", "a.getCols",
        "a.getRows"},
       {{101, 102}, {103, 104}}},
      {"multiply",
       [](const auto&, const auto&, const auto& row, const auto& column) {
         // The check compares the columns of the left operand with the rows of the right, here 2
         // and 2. The result is 1 x 1 and holds 5 * 7 + 6 * 8 = 83.
         return row.multiply(column);
       },
       {// the check, then the result's shape
        "row.getCols", "column.getRows", "row.getRows", "column.getCols",
        // one result element: the inner bound is asked before every term
        "row.getRows", "column.getCols", "row.getCols", "row.get(1,1)", "column.get(1,1)",
        "row.getCols", "row.get(1,2)", "column.get(2,1)", "row.getCols", "column.getCols",
        "row.getRows"},
       {{5 * 7 + 6 * 8}}},
      {"transpose of a non-square matrix",
       [](const auto&, const auto&, const auto& row, const auto&) { return row.transpose(); },
       {"row.getCols", "row.getRows", "row.getCols", "row.getRows", "row.get(1,1)", "row.getRows",
        "row.getCols", "row.getRows", "row.get(1,2)", "row.getRows", "row.getCols"},
       {{5}, {6}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    // Log and operands are made anew for each case, so that entries of one case cannot appear in
    // the next.
    Log log;
    const RecordingMatrix a("a", {{1, 2}, {3, 4}}, log);
    const RecordingMatrix b("b", {{10, 20}, {30, 40}}, log);
    const RecordingMatrix row("row", {{5, 6}}, log);
    const RecordingMatrix column("column", {{7}, {8}}, log);
    const Matrix<int> result = c.operation(a, b, row, column);
    EXPECT_THAT(log, testing::ElementsAreArray(c.expected));
    EXPECT_EQ(elementsOf(result), c.result);
  }
}

// Pins the number of calls, not their order. With n = 3 each operand has 9 elements and each is
// read 3 times, giving 27 reads. a.getCols comes to 1 + 9 * 4 = 37, b.getCols to 1 + 3 * 4 = 13
// and a.getRows to 1 + 4 = 5, where the 1 in the last two is for the shape of the result.
TEST(OverridesTest, MultiplyReadsEachOperandCubedTimes) {
  constexpr int n = 3;
  Log log;
  const RecordingMatrix a("a", {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}, log);
  const RecordingMatrix b("b", {{9, 8, 7}, {6, 5, 4}, {3, 2, 1}}, log);
  const Matrix<int> product = a.multiply(b);
  // The maps must match in their keys too, so a call of a kind not listed, such as a set or a
  // resize on an operand, also fails the test.
  EXPECT_EQ(callCounts(log), (std::map<std::string, int>{
                                 {"a.get", n * n * n},
                                 {"b.get", n * n * n},
                                 // one for the check, then the inner bound before every term
                                 // and once more to end each sum
                                 {"a.getCols", 1 + n * n * (n + 1)},
                                 {"b.getRows", 1},
                                 {"a.getRows", 1 + (n + 1)},
                                 {"b.getCols", 1 + n * (n + 1)},
                             }));
  EXPECT_EQ(elementsOf(product), (Grid{{30, 24, 18}, {84, 69, 54}, {138, 114, 90}}));
}

// The operands are chosen so that a known comparison fails: a has 2 rows against 1 in row, and 2
// columns against 1 in column. For multiply, the 2 columns of a meet the single row of row. No
// expected log contains a get, so the refusal comes before any element is read.
TEST(OverridesTest, FailedShapeCheckReadsNothing) {
  struct Case {
    const char* description;
    std::function<Matrix<int>(const RecordingMatrix&, const RecordingMatrix&,
                              const RecordingMatrix&)>
        operation;  // on a (2 x 2), row (1 x 2) and column (2 x 1)
    const char* text;
    Log expected;
  };
  const Case cases[] = {
      // Columns are not asked for once the rows differ.
      {"add, rows differ",
       [](const auto& a, const auto& row, const auto&) { return a.add(row); },
       "add: incompatible matrices",
       {"a.getRows", "row.getRows"}},
      {"add, columns differ",
       [](const auto& a, const auto&, const auto& column) { return a.add(column); },
       "add: incompatible matrices",
       {"a.getRows", "column.getRows", "a.getCols", "column.getCols"}},
      {"subtract, rows differ",
       [](const auto& a, const auto& row, const auto&) { return a.subtract(row); },
       "subtract: incompatible matrices",
       {"a.getRows", "row.getRows"}},
      {"subtract, columns differ",
       [](const auto& a, const auto&, const auto& column) { return a.subtract(column); },
       "subtract: incompatible matrices",
       {"a.getRows", "column.getRows", "a.getCols", "column.getCols"}},
      {"multiply",
       [](const auto& a, const auto& row, const auto&) { return a.multiply(row); },
       "multiply: incompatible matrices",
       {"a.getCols", "row.getRows"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    Log log;
    const RecordingMatrix a("a", {{1, 2}, {3, 4}}, log);
    const RecordingMatrix row("row", {{5, 6}}, log);
    const RecordingMatrix column("column", {{7}, {8}}, log);
    EXPECT_MATRIX_EXCEPTION(c.operation(a, row, column), c.text);
    // The log is checked after the exception has been caught, so it holds what was asked up to the
    // throw.
    EXPECT_THAT(log, testing::ElementsAreArray(c.expected));
  }
}

// Each row argument costs one getRows before any element is touched, then the work goes column by
// column. rowSwap must read both elements before its first write, or one would be lost. The first
// argument of rowAdd is the row that changes: rowAdd(1, 2, 10) stores 1 + 10 * 3 = 31 and 2 + 10 *
// 4 = 42.
TEST(OverridesTest, RowOperationsValidateThenReadBeforeWriting) {
  struct Case {
    const char* description;
    std::function<void(RecordingMatrix&)> operation;
    Log expected;
    Grid result;
  };
  const Case cases[] = {
      {"rowSwap(1, 2)",
       [](RecordingMatrix& m) { m.rowSwap(1, 2); },
       {"m.getRows", "m.getRows", "m.getCols", "m.get(1,1)", "m.get(2,1)", "m.set(1,1,3)",
        "m.set(2,1,1)", "m.getCols", "m.get(1,2)", "m.get(2,2)", "m.set(1,2,4)", "m.set(2,2,2)",
        "m.getCols"},
       {{3, 4}, {1, 2}}},
      {"rowMultiply(2, 5)",
       [](RecordingMatrix& m) { m.rowMultiply(2, 5); },
       {"m.getRows", "m.getCols", "m.get(2,1)", "m.set(2,1,15)", "m.getCols", "m.get(2,2)",
        "m.set(2,2,20)", "m.getCols"},
       {{1, 2}, {15, 20}}},
      {"rowAdd(1, 2, 10)",
       [](RecordingMatrix& m) { m.rowAdd(1, 2, 10); },
       {"m.getRows", "m.getRows", "m.getCols", "m.get(1,1)", "m.get(2,1)", "m.set(1,1,31)",
        "m.getCols", "m.get(1,2)", "m.get(2,2)", "m.set(1,2,42)", "m.getCols"},
       {{31, 42}, {3, 4}}},
      {"rowAdd(2, 2, 1) reads the row before writing it",
       [](RecordingMatrix& m) { m.rowAdd(2, 2, 1); },
       {"m.getRows", "m.getRows", "m.getCols", "m.get(2,1)", "m.get(2,1)", "m.set(2,1,6)",
        "m.getCols", "m.get(2,2)", "m.get(2,2)", "m.set(2,2,8)", "m.getCols"},
       {{1, 2}, {6, 8}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    Log log;
    RecordingMatrix m("m", {{1, 2}, {3, 4}}, log);
    c.operation(m);
    EXPECT_THAT(log, testing::ElementsAreArray(c.expected));
    EXPECT_EQ(m.values(), c.result);
  }
}

// The number of getRows entries tells which argument failed and how. With 2 rows, rowSwap(1, 0)
// logs one call, for the valid 1, as 0 is refused unasked; rowSwap(1, 3) logs two, as 3 has to be
// compared with the count.
TEST(OverridesTest, RowValidationAsksRowsPerArgumentAndReadsNothingOnFailure) {
  struct Case {
    const char* description;
    std::function<void(RecordingMatrix&)> operation;
    const char* text;
    Log expected;
  };
  // A row below 1 fails before the row count is asked for; the first failure ends validation.
  const Case cases[] = {
      {"rowSwap(0, 1)", [](RecordingMatrix& m) { m.rowSwap(0, 1); }, "rowSwap: OOB row", {}},
      {"rowSwap(3, 1)",
       [](RecordingMatrix& m) { m.rowSwap(3, 1); },
       "rowSwap: OOB row",
       {"m.getRows"}},
      {"rowSwap(1, 0)",
       [](RecordingMatrix& m) { m.rowSwap(1, 0); },
       "rowSwap: OOB row",
       {"m.getRows"}},
      {"rowSwap(1, 3)",
       [](RecordingMatrix& m) { m.rowSwap(1, 3); },
       "rowSwap: OOB row",
       {"m.getRows", "m.getRows"}},
      {"rowMultiply(-1, 2)",
       [](RecordingMatrix& m) { m.rowMultiply(-1, 2); },
       "rowMultiply: OOB row",
       {}},
      {"rowMultiply(3, 2)",
       [](RecordingMatrix& m) { m.rowMultiply(3, 2); },
       "rowMultiply: OOB row",
       {"m.getRows"}},
      {"rowAdd(0, 1, 1)", [](RecordingMatrix& m) { m.rowAdd(0, 1, 1); }, "rowAdd: OOB row", {}},
      {"rowAdd(3, 1, 1)",
       [](RecordingMatrix& m) { m.rowAdd(3, 1, 1); },
       "rowAdd: OOB row",
       {"m.getRows"}},
      {"rowAdd(2, 0, 1)",
       [](RecordingMatrix& m) { m.rowAdd(2, 0, 1); },
       "rowAdd: OOB row",
       {"m.getRows"}},
      {"rowAdd(2, 3, 1)",
       [](RecordingMatrix& m) { m.rowAdd(2, 3, 1); },
       "rowAdd: OOB row",
       {"m.getRows", "m.getRows"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    Log log;
    RecordingMatrix m("m", {{1, 2}, {3, 4}}, log);
    EXPECT_MATRIX_EXCEPTION(c.operation(m), c.text);
    EXPECT_THAT(log, testing::ElementsAreArray(c.expected));
    // A bad second row must leave the first one untouched as well, so the whole grid is compared.
    EXPECT_EQ(m.values(), (Grid{{1, 2}, {3, 4}}));
  }
}

// An expected log that ends in a get, with no bound asked after it, shows that the predicate
// returned at that element. A true answer has to run the loops out, so its log ends with the
// failing tests of the column and row bounds.
TEST(OverridesTest, PredicatesStopAtTheDecidingRead) {
  struct Case {
    const char* description;
    // The predicate builds its own matrices because the cases need different shapes. They are gone
    // when it returns, but their entries remain in the caller's log.
    std::function<bool(Log&)> predicate;
    bool answer;
    Log expected;
  };
  const Case cases[] = {
      {"equals, equal: bounds come from this matrix, the other's shape is asked once",
       [](Log& log) {
         const RecordingMatrix a("a", {{1, 2}}, log);
         const RecordingMatrix b("b", {{1, 2}}, log);
         return a.equals(b);
       },
       true,
       {"a.getRows", "b.getRows", "a.getCols", "b.getCols", "a.getRows", "a.getCols", "a.get(1,1)",
        "b.get(1,1)", "a.getCols", "a.get(1,2)", "b.get(1,2)", "a.getCols", "a.getRows"}},
      {"equals, first elements differ",
       [](Log& log) {
         const RecordingMatrix a("a", {{1, 2}}, log);
         const RecordingMatrix b("b", {{9, 2}}, log);
         return a.equals(b);
       },
       false,
       {"a.getRows", "b.getRows", "a.getCols", "b.getCols", "a.getRows", "a.getCols", "a.get(1,1)",
        "b.get(1,1)"}},
      {"equals, row counts differ",
       [](Log& log) {
         // Both matrices hold the elements 1 and 2, so just the shape tells them apart, and 1 row
         // against 2 settles it before the columns are asked for.
         const RecordingMatrix a("a", {{1, 2}}, log);
         const RecordingMatrix b("b", {{1}, {2}}, log);
         return a.equals(b);
       },
       false,
       {"a.getRows", "b.getRows"}},
      {"isZero, nonzero second element",
       [](Log& log) {
         // The deciding value is negative, so a test for positive elements alone would not pass.
         // It is also the last element, and still no bound is asked after it.
         return RecordingMatrix("a", {{0, -5}}, log).isZero();
       },
       false,
       {"a.getRows", "a.getCols", "a.get(1,1)", "a.getCols", "a.get(1,2)"}},
      {"isIdentity, identity: a nonzero diagonal element is read twice",
       [](Log& log) {
         return RecordingMatrix("a", {{1, 0}, {0, 1}}, log).isIdentity();
       },
       true,
       {"a.getRows", "a.getCols", "a.getRows", "a.getCols", "a.get(1,1)", "a.get(1,1)", "a.getCols",
        "a.get(1,2)", "a.getCols", "a.getRows", "a.getCols", "a.get(2,1)", "a.getCols",
        "a.get(2,2)", "a.get(2,2)", "a.getCols", "a.getRows"}},
      {"isIdentity, diagonal 2",
       [](Log& log) {
         // The answer falls at the second read of (1,1); the other three elements are not read.
         return RecordingMatrix("a", {{2, 0}, {0, 1}}, log).isIdentity();
       },
       false,
       {"a.getRows", "a.getCols", "a.getRows", "a.getCols", "a.get(1,1)", "a.get(1,1)"}},
      {"isIdentity, off-diagonal 1 is read once",
       [](Log& log) {
         return RecordingMatrix("a", {{0, 1}, {0, 0}}, log).isIdentity();
       },
       false,
       {"a.getRows", "a.getCols", "a.getRows", "a.getCols", "a.get(1,1)", "a.getCols",
        "a.get(1,2)"}},
      {"isIdentity, not square",
       [](Log& log) {
         // With 1 row and 2 columns the shape alone decides, although the element at (1,1) would
         // suit an identity.
         return RecordingMatrix("a", {{1, 0}}, log).isIdentity();
       },
       false,
       {"a.getRows", "a.getCols"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    Log log;
    EXPECT_EQ(c.predicate(log), c.answer);
    EXPECT_THAT(log, testing::ElementsAreArray(c.expected));
  }
}

// print goes through the virtual toString and adds nothing to its text, not even a line end. The
// shape and elements are not asked for, since the override never reads them.
TEST(OverridesTest, PrintWritesTheOverriddenTextOnce) {
  Log log;
  const RecordingMatrix a("a", {{1, 2}}, log);
  std::ostringstream os;
  std::ostream& returned = a.print(os);
  EXPECT_EQ(&returned, &os);
  EXPECT_THAT(log, testing::ElementsAreArray(Log{"a.toString"}));
  EXPECT_EQ(os.str(), "<text of a>");
}

TEST(OverridesTest, RenderingAsksBoundsAtEveryTestAndReadsThroughGet) {
  Log log;
  const RecordingMatrix a("a", {{1, 2}}, log);
  // The qualified call runs the base rendering in spite of the override, so no toString entry is
  // logged. The calls made inside it are still virtual and reach this matrix; a rendering of the
  // base part would show zeros. For 2 columns each border asks for the column bound 3 times, the
  // last time to end its loop.
  EXPECT_EQ(a.Matrix<int>::toString(), "+---+---+\n|  1|  2|\n+---+---+");
  EXPECT_THAT(log,
              testing::ElementsAreArray(Log{// top border
                                            "a.getCols", "a.getCols", "a.getCols",
                                            // the one row line
                                            "a.getRows", "a.getCols", "a.get(1,1)", "a.getCols",
                                            "a.get(1,2)", "a.getCols",
                                            // its border, then the row loop ends
                                            "a.getCols", "a.getCols", "a.getCols", "a.getRows"}));
}

}  // namespace
