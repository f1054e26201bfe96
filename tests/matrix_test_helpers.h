// Small helpers shared by the matrix tests: building matrices, reading them whole, and
// checking MatrixException by its text.
#pragma once

#include <gtest/gtest.h>
#include <matrix/Matrix.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace matrix_test {

// A Matrix<int> with the given rows; every row must have the same length. Build empty shapes
// with the sized constructor, since {} cannot say how many columns a 0-row matrix has.
inline Matrix<int> makeMatrix(std::initializer_list<std::initializer_list<int>> values) {
  const auto rowCount = static_cast<int>(values.size());
  const int colCount = rowCount == 0 ? 0 : static_cast<int>(values.begin()->size());
  Matrix<int> m(rowCount, colCount);
  int i = 1;
  for (const auto& row : values) {
    int j = 1;
    for (const int value : row) m.set(i, j++, value);
    ++i;
  }
  return m;
}

// Every element, row by row, read through get, so that whole matrices compare in one EXPECT_EQ
// (a shape mismatch shows as a different number of rows or row lengths).
inline std::vector<std::vector<int>> elementsOf(const Matrix<int>& m) {
  std::vector<std::vector<int>> result;
  for (int i = 1; i <= m.getRows(); ++i) {
    std::vector<int> row;
    for (int j = 1; j <= m.getCols(); ++j) row.push_back(m.get(i, j));
    result.push_back(row);
  }
  return result;
}

// Succeeds when calling action throws a MatrixException whose text is exactly expectedText.
// MatrixException is not a std::exception, so testing::ThrowsMessage cannot read it.
template <typename Action>
testing::AssertionResult throwsMatrixException(Action&& action, const std::string& expectedText) {
  try {
    action();
  } catch (const MatrixException& e) {
    if (e.getName() == expectedText) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "threw MatrixException \"" << e.getName()
                                       << "\", expected \"" << expectedText << "\"";
  } catch (...) {
    return testing::AssertionFailure()
           << "threw something other than MatrixException, expected \"" << expectedText << "\"";
  }
  return testing::AssertionFailure() << "threw nothing, expected \"" << expectedText << "\"";
}

}  // namespace matrix_test

// Expects the expression to throw MatrixException with exactly the given text, e.g.
//   EXPECT_MATRIX_EXCEPTION(m.get(0, 1), "get: OOB row");
#define EXPECT_MATRIX_EXCEPTION(expression, text) \
  EXPECT_TRUE(::matrix_test::throwsMatrixException([&] { (void)(expression); }, (text)))
