// The compiled instantiation (matrix::instances): this program is built with
// MATRIX_EXTERN_TEMPLATES=1, so the element types of matrix/detail/instances.h come from
// src/instantiations.cpp. Each type takes the three paths there: exact matrices (the arrays),
// views of them (strided arrays) and a subclass of this program's (the calls); a type off the
// list is compiled here, in the same program.
#include <gtest/gtest.h>
#include <matrix/Matrix.h>
#include <matrix/Views.h>

#include <sstream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

// Puts each element type through the same small operations and compares the results with values
// worked out by hand. The typed tests share no state: the fixture is empty, and each test builds
// its own matrices from TypeParam, with elements small enough to be exact in all six types. Two
// plain tests follow, for calls that need fractions or convert between element types, and for a
// type off the list. The assertion stops the build if the macro has another value.
static_assert(MATRIX_EXTERN_TEMPLATES == 1, "matrix::instances defines MATRIX_EXTERN_TEMPLATES=1");

namespace {

// Reads every element as twice its stored value, so that the compiled operations must take the
// calls.
template <typename T>
class Doubled : public Matrix<T> {
 public:
  using Matrix<T>::Matrix;
  using Matrix<T>::operator=;

  // set is not overridden, so a written 4 is stored as 4 and read back as 8. Code that went
  // straight to the array would give 4, and the expected values would show it.
  T get(int row, int col) const override { return T(2) * Matrix<T>::get(row, col); }
};

template <typename T>
std::vector<T> elements(const Matrix<T>& m) {
  // The flat list drops the shape: a 1 x 4 and a 2 x 2 matrix with the same elements compare equal
  // here.
  return matrix::toVector(m);
}

template <typename T>
class InstancesTest : public testing::Test {};

using InstantiatedTypes = testing::Types<int, unsigned, long, long long, float, double>;

struct TypeNames {
  template <typename T>
  static std::string GetName(int /*index*/) {
    // The first matching return wins. long and long long are distinct types even where they have
    // the same size, so each needs its own name. A type added to the list without a branch here
    // would be named Double.
    if constexpr (std::is_same_v<T, int>) return "Int";
    if constexpr (std::is_same_v<T, unsigned>) return "Unsigned";
    if constexpr (std::is_same_v<T, long>) return "Long";
    if constexpr (std::is_same_v<T, long long>) return "LongLong";
    if constexpr (std::is_same_v<T, float>) return "Float";
    return "Double";
  }
};
TYPED_TEST_SUITE(InstancesTest, InstantiatedTypes, TypeNames);

TYPED_TEST(InstancesTest, OperationsOnExactMatrices) {
  using T = TypeParam;
  const Matrix<T> a{{1, 2}, {3, 4}};
  const Matrix<T> b(2, 2, std::vector<T>{5, 6, 7, 8});

  EXPECT_EQ(elements(a * b), (std::vector<T>{19, 22, 43, 50}));
  EXPECT_EQ(elements(a + b), (std::vector<T>{6, 8, 10, 12}));
  // Taken as b - a so that no difference is negative, which unsigned would wrap.
  EXPECT_EQ(elements(b - a), (std::vector<T>{4, 4, 4, 4}));
  EXPECT_EQ(elements(a.transpose()), (std::vector<T>{1, 3, 2, 4}));
  EXPECT_EQ(elements(T(2) * a + T(1)), (std::vector<T>{3, 5, 7, 9}));
  EXPECT_EQ(elements(matrix::power(a, 2)), (std::vector<T>{7, 10, 15, 22}));
  EXPECT_EQ(elements(matrix::hadamard(a, b)), (std::vector<T>{5, 12, 21, 32}));
  EXPECT_EQ(matrix::trace(a), T(5));
  EXPECT_EQ(matrix::sum(b), T(26));
  EXPECT_TRUE(Matrix<T>::identity(3).isIdentity());
  EXPECT_TRUE((a - a).isZero());
  EXPECT_TRUE(a == Matrix<T>(a));
  EXPECT_EQ(a.toString(), "+---+---+\n|  1|  2|\n+---+---+\n|  3|  4|\n+---+---+");

  Matrix<T> c = a;
  // Row 2 becomes {4, 6}, the swap gives {{4, 6}, {1, 2}}, and tripling row 2 gives {3, 6}.
  c.rowAdd(2, 1, T(1));
  c.rowSwap(1, 2);
  c.rowMultiply(2, T(3));
  EXPECT_EQ(elements(c), (std::vector<T>{4, 6, 3, 6}));
  // First element: 4 * 5 + 6 * 7 = 62, then 63 after the scalar add.
  c *= b;
  c += T(1);
  EXPECT_EQ(elements(c), (std::vector<T>{63, 73, 58, 67}));

  Matrix<T> d(1, 3);
  swap(c, d);
  EXPECT_EQ(c.getCols(), 3);
  EXPECT_EQ(d.getCols(), 2);
  try {
    // c is 1 x 3 since the swap, so its shape no longer fits a.
    static_cast<void>(a + c);
    ADD_FAILURE() << "add of a 2 x 2 and a 1 x 3 matrix did not throw";
  } catch (const MatrixException& e) {
    EXPECT_EQ(e.getName(), "add: incompatible matrices");
  }
}

TYPED_TEST(InstancesTest, OperationsOnViews) {
  using T = TypeParam;
  Matrix<T> a{{1, 2, 3}, {4, 5, 6}};
  const TransposedView<T> transposed(a);
  EXPECT_EQ(elements(a * transposed), (std::vector<T>{14, 32, 32, 77}));
  // The block starts at (1, 2) and covers columns 2 and 3, so the swap leaves column 1 of a as it
  // was.
  BlockView<T> block(a, 1, 2, 2, 2);
  block.rowSwap(1, 2);
  EXPECT_EQ(elements(a), (std::vector<T>{1, 5, 6, 4, 2, 3}));
  block = Matrix<T>{{7, 8}, {9, 10}};
  EXPECT_EQ(elements(a), (std::vector<T>{1, 7, 8, 4, 9, 10}));

  const ReadOnlyTransposedView<T> readTransposed(a);
  // One row of two elements from (2, 2): 9 + 10 = 19.
  const ReadOnlyBlockView<T> corner(a, 2, 2, 1, 2);
  EXPECT_EQ(elements(readTransposed.transpose()), elements(a));
  EXPECT_EQ(matrix::sum(corner), T(19));
  try {
    ReadOnlyBlockView<T>(a, 1, 1, 1, 1).set(1, 1, T(0));
    ADD_FAILURE() << "set of a read-only view did not throw";
  } catch (const MatrixException& e) {
    EXPECT_EQ(e.getName(), "set: read-only view");
  }
}

TYPED_TEST(InstancesTest, OperationsThroughASubclass) {
  using T = TypeParam;
  Doubled<T> a(2, 2);
  a.set(1, 1, T(1));
  a.set(1, 2, T(2));
  a.set(2, 1, T(3));
  a.set(2, 2, T(4));
  const Matrix<T> identity = Matrix<T>::identity(2);
  // The subclass is the left operand here and the right one in the next check, so both sides must
  // be read through get.
  EXPECT_EQ(elements(a.multiply(identity)), (std::vector<T>{2, 4, 6, 8}));
  EXPECT_EQ(elements(identity * a), (std::vector<T>{2, 4, 6, 8}));
  EXPECT_EQ(matrix::trace(a), T(10));
  std::ostringstream out;
  out << a;
  EXPECT_EQ(out.str(), "+---+---+\n|  2|  4|\n+---+---+\n|  6|  8|\n+---+---+");
}

TEST(InstancesExtrasTest, FloatingPointFunctions) {
  const Matrix<double> a{{0.5, 1.5}, {2.5, 3.5}};
  // Halves and their doubles are exact in binary, so a tolerance of 0 holds.
  EXPECT_TRUE(matrix::approxEquals(a * 2.0 - 1.0, Matrix<double>{{0, 2}, {4, 6}}, 0.0));
  EXPECT_FALSE(matrix::approxEquals(a, a + 0.25, 0.125));
  EXPECT_TRUE(
      matrix::approxEquals(Matrix<float>(a), Matrix<float>{{0.5F, 1.5F}, {2.5F, 3.5F}}, 0.0F));
  EXPECT_EQ(matrix::frobeniusNorm(Matrix<float>{{3, 4}}), 5.0F);
  // Doubling first makes every element whole, so the conversion to int loses nothing.
  EXPECT_EQ(Matrix<int>(a * 2.0).toString(),
            "+---+---+\n|  1|  3|\n+---+---+\n|  5|  7|\n+---+---+");
}

// short is not on the list: compiled here, beside the compiled types.
TEST(InstancesExtrasTest, TypeOffTheList) {
  const Matrix<short> a{{1, 2}, {3, 4}};
  // The diagonal of the square is 1 + 6 = 7 and 6 + 16 = 22.
  EXPECT_EQ(matrix::trace(a * a), 29);
  EXPECT_EQ(Matrix<long>(a).toString(), a.toString());
}

}  // namespace
