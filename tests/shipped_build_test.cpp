// A derived class through the operations the workload uses, built with the same whole-program
// flags as the workload: a build that binds these calls to Matrix's own get and set, as
// whole-program devirtualisation does when it misses a derived class, fails here.
#include <gtest/gtest.h>
#include <matrix/Matrix.h>

#include <vector>

namespace {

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

using Grid = std::vector<std::vector<int>>;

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

Grid elementsOf(const Matrix<int>& m) {
  Grid result(static_cast<std::size_t>(m.getRows()));
  for (int i = 1; i <= m.getRows(); ++i) {
    for (int j = 1; j <= m.getCols(); ++j) {
      result[static_cast<std::size_t>(i - 1)].push_back(m.Matrix<int>::get(i, j));
    }
  }
  return result;
}

// What the elements read through OffsetMatrix::get are.
Grid readValues(int n, int (*value)(int, int)) {
  Grid result(static_cast<std::size_t>(n));
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= n; ++j) {
      result[static_cast<std::size_t>(i - 1)].push_back(value(i, j) + readOffset);
    }
  }
  return result;
}

// 1 and 2 leave the unrolled loop bodies unused; 7 and 100 (the workload's size) use them.
const int sizes[] = {1, 2, 7, 100};

TEST(ShippedBuildTest, MultiplyReadsBothOperandsThroughTheirGet) {
  for (const int n : sizes) {
    SCOPED_TRACE(n);
    OffsetMatrix a(n, n);
    fill(a, leftValue);
    OffsetMatrix b(n, n);
    fill(b, rightValue);
    const Grid left = readValues(n, leftValue);
    const Grid right = readValues(n, rightValue);
    Grid expected(static_cast<std::size_t>(n), std::vector<int>(static_cast<std::size_t>(n)));
    for (std::size_t i = 0; i < expected.size(); ++i) {
      for (std::size_t j = 0; j < expected.size(); ++j) {
        for (std::size_t k = 0; k < expected.size(); ++k)
          expected[i][j] += left[i][k] * right[k][j];
      }
    }

    const Matrix<int> product = opaque(a).multiply(opaque(b));

    EXPECT_EQ(elementsOf(product), expected);
    const long terms = static_cast<long>(n) * n * n;
    EXPECT_EQ(a.gets, terms);
    EXPECT_EQ(b.gets, terms);
  }
}

TEST(ShippedBuildTest, AddReadsBothOperandsThroughTheirGet) {
  for (const int n : sizes) {
    SCOPED_TRACE(n);
    OffsetMatrix a(n, n);
    fill(a, leftValue);
    OffsetMatrix b(n, n);
    fill(b, rightValue);
    Grid expected = readValues(n, leftValue);
    const Grid right = readValues(n, rightValue);
    for (std::size_t i = 0; i < expected.size(); ++i) {
      for (std::size_t j = 0; j < expected.size(); ++j) expected[i][j] += right[i][j];
    }

    const Matrix<int> sum = opaque(a).add(opaque(b));

    EXPECT_EQ(elementsOf(sum), expected);
    EXPECT_EQ(a.gets, static_cast<long>(n) * n);
    EXPECT_EQ(b.gets, static_cast<long>(n) * n);
  }
}

TEST(ShippedBuildTest, CopyReadsTheSourceThroughItsGet) {
  for (const int n : sizes) {
    SCOPED_TRACE(n);
    OffsetMatrix source(n, n);
    fill(source, leftValue);

    const Matrix<int> copy(opaque(source));

    EXPECT_EQ(elementsOf(copy), readValues(n, leftValue));
    EXPECT_EQ(source.gets, static_cast<long>(n) * n);
  }
}

TEST(ShippedBuildTest, AssignmentGoesThroughTheTargetsGetAndSet) {
  for (const int n : sizes) {
    SCOPED_TRACE(n);
    // The target starts 3 x 3, so its former elements are read out through its get by swap.
    OffsetMatrix target(3, 3);
    fill(target, rightValue);
    Matrix<int> source(n, n);
    fill(source, leftValue);

    opaque(target) = opaque(source);

    EXPECT_EQ(elementsOf(target), elementsOf(source));
    EXPECT_EQ(target.gets, 3 * 3);
    EXPECT_EQ(target.sets, static_cast<long>(n) * n);
  }
}

TEST(ShippedBuildTest, AssignmentFromADerivedSourceReadsThroughItsGet) {
  for (const int n : sizes) {
    SCOPED_TRACE(n);
    OffsetMatrix source(n, n);
    fill(source, leftValue);
    Matrix<int> target;

    opaque(target) = opaque(source);

    EXPECT_EQ(elementsOf(target), readValues(n, leftValue));
    EXPECT_EQ(source.gets, static_cast<long>(n) * n);
  }
}

}  // namespace
