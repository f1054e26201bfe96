// Helpers shared by the matrix tests: expected elements row by row, building and reading whole
// matrices, describing what an action did, and checking MatrixException by its text.
#pragma once

#include <gtest/gtest.h>
#include <matrix/Matrix.h>

#include <cstddef>
#include <exception>
#include <initializer_list>
#include <new>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace matrix_test {

// The elements of a matrix row by row, so that whole matrices compare in one EXPECT_EQ (a shape
// mismatch shows as a different number of rows or row lengths).
template <typename T>
using ElementRowsOf = std::vector<std::vector<T>>;
using ElementRows = ElementRowsOf<int>;

template <typename T = int>
ElementRowsOf<T> zeros(int rowCount, int colCount) {
  return ElementRowsOf<T>(static_cast<std::size_t>(rowCount),
                          std::vector<T>(static_cast<std::size_t>(colCount), T{}));
}

// A matrix holding the given rows, set element by element; no rows at all give 0 x 0.
template <typename T>
Matrix<T> matrixFrom(const ElementRowsOf<T>& rows) {
  const auto rowCount = static_cast<int>(rows.size());
  const int colCount = rows.empty() ? 0 : static_cast<int>(rows.front().size());
  Matrix<T> m(rowCount, colCount);
  for (int i = 1; i <= rowCount; ++i) {
    const std::vector<T>& row = rows[static_cast<std::size_t>(i - 1)];
    for (int j = 1; j <= colCount; ++j) m.set(i, j, row[static_cast<std::size_t>(j - 1)]);
  }
  return m;
}

// Element (i, j) is 10 * i + j, so that every position of every operand holds its own value.
template <typename T = int>
Matrix<T> numbered(int rowCount, int colCount) {
  Matrix<T> m(rowCount, colCount);
  for (int i = 1; i <= rowCount; ++i) {
    for (int j = 1; j <= colCount; ++j) m.set(i, j, static_cast<T>(10 * i + j));
  }
  return m;
}

// Every element, read through get.
template <typename T>
ElementRowsOf<T> elementsOf(const Matrix<T>& m) {
  ElementRowsOf<T> result;
  for (int i = 1; i <= m.getRows(); ++i) {
    std::vector<T> row;
    for (int j = 1; j <= m.getCols(); ++j) row.push_back(m.get(i, j));
    result.push_back(row);
  }
  return result;
}

// Shape and elements as one line, "2 x 3 {{1, 2, 3}, {4, 5, 6}}"; elements are promoted, so that a
// std::int8_t shows as a number.
template <typename T>
std::string describe(const Matrix<T>& m) {
  std::ostringstream out;
  out << m.getRows() << " x " << m.getCols() << " {";
  const ElementRowsOf<T> rows = elementsOf(m);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    out << (i == 0 ? "{" : ", {");
    for (std::size_t j = 0; j < rows[i].size(); ++j) out << (j == 0 ? "" : ", ") << +rows[i][j];
    out << "}";
  }
  out << "}";
  return out.str();
}

// What calling action threw, as text: "" when it threw nothing, "MatrixException: <its text>", or
// the name of a standard exception. MatrixException is not a std::exception, so
// testing::ThrowsMessage cannot read it.
template <typename Action>
std::string thrownBy(Action&& action) {
  try {
    std::forward<Action>(action)();
  } catch (const MatrixException& e) {
    return "MatrixException: " + e.getName();
  } catch (const std::bad_array_new_length&) {
    return "std::bad_array_new_length";
  } catch (const std::bad_alloc&) {
    return "std::bad_alloc";
  } catch (const std::exception& e) {
    return std::string("std::exception: ") + e.what();
  } catch (...) {
    return "an exception of another type";
  }
  return "";
}

// Succeeds when calling action throws a MatrixException whose text is exactly expectedText.
template <typename Action>
testing::AssertionResult throwsMatrixException(Action&& action, const std::string& expectedText) {
  const std::string thrown = thrownBy(std::forward<Action>(action));
  if (thrown == "MatrixException: " + expectedText) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "threw " << (thrown.empty() ? "nothing" : thrown)
                                     << ", expected MatrixException: " << expectedText;
}

// Expects the expression to throw MatrixException with exactly the given text, e.g.
//   EXPECT_MATRIX_EXCEPTION(m.get(0, 1), "get: OOB row");
#define EXPECT_MATRIX_EXCEPTION(expression, text) \
  EXPECT_TRUE(::matrix_test::throwsMatrixException([&] { (void)(expression); }, (text)))

// A position outside a matrix, and the cause that get and set must name for it.
struct RefusedPosition {
  int row;
  int col;
  const char* cause;  // "OOB row" or "OOB column"
};

// For each of positions, on objects made anew: get and set must throw "get: " and "set: " followed
// by the position's cause, and leave the elements of the matrix that holds them equal to unchanged.
// withFresh(check) makes the objects and calls check(probed, holder) once; holder is the matrix
// whose elements a set would reach: probed itself, or the matrix a view views.
template <typename Positions, typename WithFresh>
void expectPositionsRefused(const Positions& positions, const ElementRows& unchanged,
                            WithFresh withFresh) {
  for (const RefusedPosition& p : positions) {
    SCOPED_TRACE(testing::Message() << "(" << p.row << ", " << p.col << ")");
    withFresh([&](Matrix<int>& probed, const Matrix<int>& holder) {
      EXPECT_MATRIX_EXCEPTION(probed.get(p.row, p.col), std::string("get: ") + p.cause);
      EXPECT_MATRIX_EXCEPTION(probed.set(p.row, p.col, -1), std::string("set: ") + p.cause);
      EXPECT_EQ(elementsOf(holder), unchanged);
    });
  }
}

// What an action did and the state it left, as one text, so that two runs compare in one EXPECT_EQ
// and a difference shows where: the result that action describes (or what it threw), then every
// matrix in touched, described after the action.
template <typename Action>
std::string observe(Action&& action, std::initializer_list<const Matrix<int>*> touched) {
  std::string result;
  const std::string thrown = thrownBy([&] { result = action(); });
  std::string text = thrown.empty() ? "returned " + result : "threw " + thrown;
  for (const Matrix<int>* m : touched) text += "; then " + describe(*m);
  return text;
}

// "true" or "false": a yes-or-no result as text, for the texts that observe compares.
inline std::string textOf(bool answer) { return answer ? "true" : "false"; }

// One row operation with its arguments, so that a table row states its call once: the call also
// names itself and its failure text.
template <typename T>
struct RowCall {
  enum class Kind { Swap, Multiply, Add };

  static RowCall swap(int first, int second) { return {Kind::Swap, first, second, T{}}; }
  static RowCall multiply(int row, T factor) { return {Kind::Multiply, row, 0, factor}; }
  static RowCall add(int target, int source, T factor) {
    return {Kind::Add, target, source, factor};
  }

  void applyTo(Matrix<T>& m) const {
    switch (kind) {
      case Kind::Swap:
        m.rowSwap(first, second);
        return;
      case Kind::Multiply:
        m.rowMultiply(first, factor);
        return;
      case Kind::Add:
        m.rowAdd(first, second, factor);
        return;
    }
  }

  const char* name() const {
    switch (kind) {
      case Kind::Swap:
        return "rowSwap";
      case Kind::Multiply:
        return "rowMultiply";
      case Kind::Add:
        break;
    }
    return "rowAdd";
  }

  // The call as written, "rowAdd(3, 1, -3)".
  std::string text() const {
    std::ostringstream out;
    out << name() << "(" << first;
    if (kind != Kind::Multiply) out << ", " << second;
    if (kind != Kind::Swap) out << ", " << +factor;
    out << ")";
    return out.str();
  }

  // The text of its failure for a row out of range.
  std::string oobText() const { return std::string(name()) + ": OOB row"; }

  Kind kind;
  int first;   // the row of rowMultiply, the target of rowAdd
  int second;  // the source of rowAdd
  T factor;
};

}  // namespace matrix_test
