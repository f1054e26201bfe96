// A derived class through the operations the workload uses, its dynamic type hidden from the
// optimiser: every element these operations read or write must go through the derived get and set.
// A build that binds the calls to Matrix's own get and set, as devirtualisation does when it
// wrongly takes every operand for a plain Matrix, fails here.
#include <gtest/gtest.h>
#include <matrix/Matrix.h>

#include <cstddef>
#include <vector>

#include "support/matrix_test_common.h"

namespace {

using matrix_test::ElementRows;

constexpr int readOffset = 10;

// Stores what it is given but reads every element back raised by readOffset, and counts both.
class OffsetMatrix : public Matrix<int> {
 public:
  using Matrix<int>::Matrix;
  using Matrix<int>::operator=;

  int get(int row, int col) const override {
    ++gets;
    return Matrix<int>::get(row, col) + readOffset;
  }

  void set(int row, int col, int value) override {
    ++sets;
    Matrix<int>::set(row, col, value);
  }

  mutable long gets = 0;
  long sets = 0;
};

int leftValue(int i, int j) { return i + 2 * j; }
int rightValue(int i, int j) { return 3 * i - j; }

// Through Matrix's own set, so that no count starts above zero.
void fill(Matrix<int>& m, int (*value)(int, int)) {
  for (int i = 1; i <= m.getRows(); ++i) {
    for (int j = 1; j <= m.getCols(); ++j) m.Matrix<int>::set(i, j, value(i, j));
  }
}

// The same matrix, its dynamic type hidden from the optimiser: calls on it and inside the
// operations it reaches are bound the way calls on a matrix from anywhere else would be.
Matrix<int>& opaque(Matrix<int>& m) {
  Matrix<int>* p = &m;
  asm volatile("" : "+r"(p));
  return *p;
}

// What Matrix itself stores, read past any override.
ElementRows storedElementsOf(const Matrix<int>& m) {
  ElementRows result(static_cast<std::size_t>(m.Matrix<int>::getRows()));
  for (int i = 1; i <= m.Matrix<int>::getRows(); ++i) {
    for (int j = 1; j <= m.Matrix<int>::getCols(); ++j) {
      result[static_cast<std::size_t>(i - 1)].push_back(m.Matrix<int>::get(i, j));
    }
  }
  return result;
}

// What the elements read through OffsetMatrix::get are.
ElementRows readValues(int n, int (*value)(int, int)) {
  ElementRows result(static_cast<std::size_t>(n));
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= n; ++j) {
      result[static_cast<std::size_t>(i - 1)].push_back(value(i, j) + readOffset);
    }
  }
  return result;
}

// The size of both operands: 1 and 2 leave the unrolled loop bodies unused; 7 and 100 (the
// workload's size) use them.
class DevirtualisationTest : public testing::TestWithParam<int> {
 protected:
  DevirtualisationTest() : n(GetParam()), a(n, n), b(n, n) {
    fill(a, leftValue);
    fill(b, rightValue);
  }

  const int n;
  OffsetMatrix a;
  OffsetMatrix b;
};
INSTANTIATE_TEST_SUITE_P(Sizes, DevirtualisationTest, testing::Values(1, 2, 7, 100));

TEST_P(DevirtualisationTest, MultiplyReadsBothOperandsThroughTheirGet) {
  const ElementRows left = readValues(n, leftValue);
  const ElementRows right = readValues(n, rightValue);
  ElementRows expected(static_cast<std::size_t>(n), std::vector<int>(static_cast<std::size_t>(n)));
  for (std::size_t i = 0; i < expected.size(); ++i) {
    for (std::size_t j = 0; j < expected.size(); ++j) {
      for (std::size_t k = 0; k < expected.size(); ++k) expected[i][j] += left[i][k] * right[k][j];
    }
  }

  const Matrix<int> product = opaque(a).multiply(opaque(b));

  EXPECT_EQ(storedElementsOf(product), expected);
  const long terms = static_cast<long>(n) * n * n;
  EXPECT_EQ(a.gets, terms);
  EXPECT_EQ(b.gets, terms);
}

TEST_P(DevirtualisationTest, AddReadsBothOperandsThroughTheirGet) {
  ElementRows expected = readValues(n, leftValue);
  const ElementRows right = readValues(n, rightValue);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    for (std::size_t j = 0; j < expected.size(); ++j) expected[i][j] += right[i][j];
  }

  const Matrix<int> sum = opaque(a).add(opaque(b));

  EXPECT_EQ(storedElementsOf(sum), expected);
  EXPECT_EQ(a.gets, static_cast<long>(n) * n);
  EXPECT_EQ(b.gets, static_cast<long>(n) * n);
}

TEST_P(DevirtualisationTest, CopyReadsTheSourceThroughItsGet) {
  const Matrix<int> copy(opaque(a));

  EXPECT_EQ(storedElementsOf(copy), readValues(n, leftValue));
  EXPECT_EQ(a.gets, static_cast<long>(n) * n);
}

// Into a derived target, whose former elements swap reads out through its get, and from a derived
// source.
TEST_P(DevirtualisationTest, AssignmentGoesThroughTheGetAndSetOfTheDerivedSide) {
  {
    SCOPED_TRACE("derived target, 3 x 3 before");
    OffsetMatrix target(3, 3);
    fill(target, rightValue);
    Matrix<int> source(n, n);
    fill(source, leftValue);

    opaque(target) = opaque(source);

    EXPECT_EQ(storedElementsOf(target), storedElementsOf(source));
    EXPECT_EQ(target.gets, 3 * 3);
    EXPECT_EQ(target.sets, static_cast<long>(n) * n);
  }
  {
    SCOPED_TRACE("derived source");
    Matrix<int> target;

    opaque(target) = opaque(a);

    EXPECT_EQ(storedElementsOf(target), readValues(n, leftValue));
    EXPECT_EQ(a.gets, static_cast<long>(n) * n);
  }
}

}  // namespace
