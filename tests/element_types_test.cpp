// Matrix over several element types: construction and access, arithmetic that wraps (integral
// types), comes out exact (double) or keeps the order of every product (a class type whose product
// does not commute), row operations with a factor of the element type, predicates and rendering,
// the scalar and compound forms, identity, trace, power and conversions between arithmetic types.
// One body per behaviour; what differs by type is in Samples.
#include <gtest/gtest.h>
#include <matrix/Matrix.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <utility>

#include "support/matrix_element_types.h"
#include "support/matrix_test_common.h"

namespace {

using matrix_test::BinarySample;
using matrix_test::describe;
using matrix_test::ElementRowsOf;
using matrix_test::elementsOf;
using matrix_test::matrixFrom;
using matrix_test::Samples;
using matrix_test::zeros;

// A matrix and its whole text. Character-sized types must render as numbers.
template <typename T>
struct Rendering;

// Fields are padded to three characters, and a longer number such as -100 or 2147483647 overruns
// its field without widening the border.
template <>
struct Rendering<int> {
  static Matrix<int> matrix() { return {{7, -100}, {2147483647, 0}}; }
  static constexpr const char* text =
      "+---+---+\n"
      "|  7|-100|\n"
      "+---+---+\n"
      "|2147483647|  0|\n"
      "+---+---+";
};

// The second element is 2^63 - 1, the largest long long, so a detour through a narrower type would
// show in the digits.
template <>
struct Rendering<long long> {
  static Matrix<long long> matrix() { return {{-1, 9223372036854775807LL}}; }
  static constexpr const char* text =
      "+---+---+\n"
      "| -1|9223372036854775807|\n"
      "+---+---+";
};

// 4294967295 is 2^32 - 1; read as a signed int of the same width it would come out as -1.
template <>
struct Rendering<unsigned> {
  static Matrix<unsigned> matrix() { return {{7, 4294967295U}}; }
  static constexpr const char* text =
      "+---+---+\n"
      "|  7|4294967295|\n"
      "+---+---+";
};

// Printed as characters, 65 and 100 would be the letters A and d in ASCII, so the digits in the
// text show that the elements are written as numbers.
template <>
struct Rendering<std::int8_t> {
  static Matrix<std::int8_t> matrix() { return {{65, -128}, {100, 7}}; }
  static constexpr const char* text =
      "+---+---+\n"
      "| 65|-128|\n"
      "+---+---+\n"
      "|100|  7|\n"
      "+---+---+";
};

// -0.5 is the widest element with four characters, so 2.5 gets one space in front and 3, printed
// without a decimal point, gets three.
template <>
struct Rendering<double> {
  static Matrix<double> matrix() { return {{2.5, -0.5, 3}}; }
  // Every field as wide as the widest element, so the columns line up.
  static constexpr const char* text =
      "+----+----+----+\n"
      "| 2.5|-0.5|   3|\n"
      "+----+----+----+";
};

// The second element is built from a plain 0 and prints as four zeros. Text longer than three
// characters overruns the border here too.
template <>
struct Rendering<matrix_test::TwoByTwo> {
  static Matrix<matrix_test::TwoByTwo> matrix() { return {{{1, -2, 30, 4}, 0}}; }
  static constexpr const char* text =
      "+---+---+\n"
      "|[1,-2;30,4]|[0,0;0,0]|\n"
      "+---+---+";
};

// Holds no state: it only carries the type parameter, and the suite below runs each TYPED_TEST of
// this name once for each listed type.
template <typename T>
class ElementTypeTest : public testing::Test {};

TYPED_TEST_SUITE(ElementTypeTest, matrix_test::ElementTypes, matrix_test::ElementTypeNames);

TYPED_TEST(ElementTypeTest, ConstructsAndStoresEveryValue) {
  using T = TypeParam;
  using S = Samples<T>;
  // The default matrix is 1 x 1 and holds a zero; it is not an empty 0 x 0.
  EXPECT_EQ(elementsOf(Matrix<T>()), zeros<T>(1, 1));

  Matrix<T> m(2, 3);
  EXPECT_EQ(elementsOf(m), zeros<T>(2, 3));
  m.set(1, 1, S::hi);
  m.set(1, 3, S::highBit);
  m.set(2, 3, S::lo);
  EXPECT_EQ(elementsOf(m), (ElementRowsOf<T>{{S::hi, 0, S::highBit}, {0, 0, S::lo}}));
  // Rows and columns count from 1, so in a 2 x 3 matrix row 3 and column 4 are the first ones out
  // of bounds.
  EXPECT_MATRIX_EXCEPTION(m.get(3, 1), "get: OOB row");
  EXPECT_MATRIX_EXCEPTION(m.set(1, 4, S::hi), "set: OOB column");

  const Matrix<T> listed{{S::hi, S::lo}, {S::highBit, 1}};
  EXPECT_EQ(elementsOf(listed), (ElementRowsOf<T>{{S::hi, S::lo}, {S::highBit, 1}}));
  EXPECT_EQ(elementsOf(Matrix<T>(listed)), elementsOf(listed));
}

TYPED_TEST(ElementTypeTest, ArithmeticWrapsOrIsExact) {
  using T = TypeParam;
  using S = Samples<T>;
  // run delays the operation until the loop, when the case's trace is already in place.
  struct Case {
    const char* name;
    std::function<Matrix<T>()> run;
    ElementRowsOf<T> expected;
  };
  // The lambdas below capture these samples by reference, so they have to outlive the list of
  // cases.
  const BinarySample<T> sum = S::sum();
  const BinarySample<T> difference = S::difference();
  const BinarySample<T> product = S::product();
  const Case cases[] = {
      {"add", [&] { return matrixFrom(sum.left).add(matrixFrom(sum.right)); }, sum.expected},
      {"subtract",
       [&] { return matrixFrom(difference.left).subtract(matrixFrom(difference.right)); },
       difference.expected},
      {"multiply", [&] { return matrixFrom(product.left).multiply(matrixFrom(product.right)); },
       product.expected},
      {"scalar add", [] { return matrixFrom(S::scalarOperand()).add(S::scalar); }, S::scalarSum()},
      {"transpose",
       [] {
         return Matrix<T>{{S::hi, S::lo, 1}}.transpose();
       },
       {{S::hi}, {S::lo}, {1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(elementsOf(c.run()), c.expected);
  }
}

TYPED_TEST(ElementTypeTest, RowOperationsTakeAFactorOfTheElementType) {
  using T = TypeParam;
  using S = Samples<T>;
  using Call = matrix_test::RowCall<T>;
  struct Case {
    Call call;
    ElementRowsOf<T> expected;
  };
  const Case cases[] = {
      {Call::swap(1, 2), {{3, 4}, {2, 1}}},
      {Call::multiply(1, S::factor), S::rowMultiplied()},
      {Call::add(2, 1, S::factor), S::rowAdded()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call.text());
    // Each case starts from a fresh matrix, so the results do not build on one another; swapping
    // rows 1 and 2 of it gives {{3, 4}, {2, 1}}.
    Matrix<T> m{{2, 1}, {3, 4}};
    c.call.applyTo(m);
    EXPECT_EQ(elementsOf(m), c.expected);
  }
}

TYPED_TEST(ElementTypeTest, Predicates) {
  using T = TypeParam;
  using S = Samples<T>;
  // The cast brings the sum back to T, since adding two std::int8_t values gives an int. The
  // result differs from 1 by highBit alone, so isIdentity has to compare the whole element to turn
  // it down.
  const auto nearlyOne = static_cast<T>(T{1} + S::highBit);
  struct Case {
    const char* name;
    Matrix<T> matrix;
    bool zero;
    bool identity;
  };
  // The two flags are what isZero and isIdentity must return; the last two matrices each spoil an
  // identity in one diagonal element.
  const Case cases[] = {
      {"2x2 of zeros", Matrix<T>(2, 2), true, false},
      {"a high bit off the diagonal", {{0, S::highBit}, {0, 0}}, false, false},
      {"identity", {{1, 0}, {0, 1}}, false, true},
      {"a 0 on the diagonal", {{1, 0}, {0, 0}}, false, false},
      {"1 plus a high bit on the diagonal", {{1, 0}, {0, nearlyOne}}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.matrix.isZero(), c.zero);
    EXPECT_EQ(c.matrix.isIdentity(), c.identity);
  }
  const Matrix<T> m{{S::hi, S::highBit}, {S::lo, 0}};
  EXPECT_TRUE(m.equals(Matrix<T>(m)));
  // Differs from m in one element, 0 in place of highBit, which a comparison of only part of the
  // value could miss.
  EXPECT_FALSE(m.equals(Matrix<T>{{S::hi, 0}, {S::lo, 0}}));
}

TYPED_TEST(ElementTypeTest, RendersNumbers) {
  EXPECT_EQ(Rendering<TypeParam>::matrix().toString(), Rendering<TypeParam>::text);
}

template <typename T>
class ElementTypeFunctionsTest : public testing::Test {};
TYPED_TEST_SUITE(ElementTypeFunctionsTest, matrix_test::ElementTypes,
                 matrix_test::ElementTypeNames);

TYPED_TEST(ElementTypeFunctionsTest, ScalarAndCompoundArithmeticWrapsOrIsExact) {
  using T = TypeParam;
  using S = Samples<T>;
  struct Case {
    const char* name;
    std::function<Matrix<T>()> run;
    ElementRowsOf<T> expected;
  };
  // s * m has its own expected result, apart from m * s, because the class element's product
  // depends on the order of its factors.
  const Case cases[] = {
      {"m * s", [] { return matrixFrom(S::timesTwoOperand()) * S::two; }, S::timesTwoResult()},
      {"s * m", [] { return S::two * matrixFrom(S::timesTwoOperand()); }, S::twoTimesResult()},
      {"m - s", [] { return matrixFrom(S::minusOneOperand()) - S::one; }, S::minusOneResult()},
      {"-m", [] { return -matrixFrom(S::negation()); }, S::negated()},
      {"m *= s",
       [] {
         Matrix<T> m = matrixFrom(S::timesTwoOperand());
         m *= S::two;
         return m;
       },
       S::timesTwoResult()},
      {"m -= s",
       [] {
         Matrix<T> m = matrixFrom(S::minusOneOperand());
         m -= S::one;
         return m;
       },
       S::minusOneResult()},
      {"m += s",
       [] {
         // Runs the subtraction backwards: adding one to its result must bring back the operand.
         Matrix<T> m = matrixFrom(S::minusOneResult());
         m += S::one;
         return m;
       },
       S::minusOneOperand()},
      {"a += a",
       [] {
         Matrix<T> m = matrixFrom(S::timesTwoOperand());
         m += m;
         return m;
       },
       S::doubledResult()},
      {"a -= b",
       [] {
         Matrix<T> m = matrixFrom(S::minusOneOperand());
         // A 1 x 2 matrix filled with one, so the expected result is the same as for the scalar
         // form.
         m -= matrixFrom<T>({{S::one, S::one}});
         return m;
       },
       S::minusOneResult()},
      {"a *= b",
       [] {
         Matrix<T> m = matrixFrom(S::timesTwoOperand());
         // A 1 x 2 row times a 2 x 1 column: the 0 cancels the second element and leaves the first
         // times two, which is the first entry of the scalar result. The assignment shrinks m to 1
         // x 1.
         m *= matrixFrom<T>({{S::two}, {0}});
         return m;
       },
       {{S::timesTwoResult()[0][0]}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(elementsOf(c.run()), c.expected);
  }
}

TYPED_TEST(ElementTypeFunctionsTest, IdentityTraceAndPower) {
  using T = TypeParam;
  using S = Samples<T>;
  EXPECT_EQ(elementsOf(Matrix<T>::identity(2)), (ElementRowsOf<T>{{1, 0}, {0, 1}}));
  EXPECT_EQ(matrix::trace(matrixFrom(S::traceOperand())), S::traceOfOperand);
  // Bases and exponents differ by type, so the trace names both.
  for (const auto& p : S::powers()) {
    SCOPED_TRACE(testing::Message()
                 << describe(matrixFrom(p.base)) << " to the power " << p.exponent);
    EXPECT_EQ(elementsOf(matrix::power(matrixFrom(p.base), p.exponent)), p.expected);
  }
}

// Between arithmetic element types only: the class element type converts to no other.
template <typename T>
class ElementTypeConversionTest : public testing::Test {};
TYPED_TEST_SUITE(ElementTypeConversionTest, matrix_test::ArithmeticElementTypes,
                 matrix_test::ElementTypeNames);

TYPED_TEST(ElementTypeConversionTest, ConvertsAsStaticCastDoes) {
  using T = TypeParam;
  using S = Samples<T>;
  EXPECT_EQ(elementsOf(Matrix<double>(matrixFrom(S::convertible()))), S::asDoubles());
  // The doubles have to fit T once truncated, because converting a value outside an integral type
  // throws instead of wrapping.
  EXPECT_EQ(elementsOf(Matrix<T>(matrixFrom(S::doubles()))), S::fromDoubles());
}

}  // namespace

namespace {

// An element whose product resizes a matrix once, as any user code in an element's operators
// may. Unless told otherwise its operators are int's.
struct ResizingElement {
  ResizingElement() = default;
  // Explicit, so an int becomes an element only where the code asks for it. The pointer is cleared
  // before the resize, so the hook fires once each time a test sets it and then keeps no address
  // of the test's local matrix.
  explicit ResizingElement(int v) : value(v) {
    if (conversionVictim != nullptr) std::exchange(conversionVictim, nullptr)->resize(1, 1);
  }

  // While both pointers are null the operators are plain int arithmetic. All elements share them,
  // and a test sets one only after building its matrices, so that construction does not set it
  // off.
  static inline Matrix<ResizingElement>* victim = nullptr;
  static inline Matrix<int>* conversionVictim = nullptr;

  // Takes its operands by value, so they stay valid when the resize discards the array they were
  // read from. The pointer is cleared first, so a product run during the resize could not start
  // another.
  friend ResizingElement operator*(ResizingElement a, ResizingElement b) {
    if (victim != nullptr) std::exchange(victim, nullptr)->resize(1, 1);
    return ResizingElement(a.value * b.value);
  }
  friend ResizingElement operator+(ResizingElement a, ResizingElement b) {
    return ResizingElement(a.value + b.value);
  }
  friend ResizingElement operator-(ResizingElement a, ResizingElement b) {
    return ResizingElement(a.value - b.value);
  }
  friend bool operator==(ResizingElement a, ResizingElement b) { return a.value == b.value; }
  friend std::ostream& operator<<(std::ostream& os, ResizingElement e) { return os << e.value; }

  int value = 0;
};

}  // namespace

// A class element's operators run inside the loops, so an operation on exact matrices of it must
// not trust counts and arrays read once: a product that shrinks its right operand meets the checks
// of get instead of a freed array.
TEST(ElementTypeTest, AnOperatorThatResizesAnOperandMeetsTheChecks) {
  const Matrix<ResizingElement> a(3, 3);
  Matrix<ResizingElement> b(3, 3);
  // The first product multiplies a(1, 1) by b(1, 1) and leaves b at 1 x 1. Going on down the
  // column, the read of b(2, 1) finds row 2 out of bounds.
  ResizingElement::victim = &b;
  EXPECT_TRUE(matrix_test::throwsMatrixException([&] { static_cast<void>(a.multiply(b)); },
                                                 "get: OOB row"));
  // Shows that the resize really ran and that the failed product left b at its new shape.
  EXPECT_EQ(b.getRows(), 1);
}

// So is its converting constructor: converting a matrix that the first conversion shrinks meets
// the checks of the source's get.
TEST(ElementTypeTest, AConversionThatResizesItsSourceMeetsTheChecks) {
  Matrix<int> source(3, 3);
  // Converting source(1, 1) shrinks source to 1 x 1, so the next element of the first row,
  // source(1, 2), is out of bounds by column, not by row.
  ResizingElement::conversionVictim = &source;
  // The new matrix needs a name: Matrix<ResizingElement>(source); as a statement would declare a
  // variable called source instead of converting.
  EXPECT_TRUE(matrix_test::throwsMatrixException(
      [&] { const Matrix<ResizingElement> converted(source); }, "get: OOB column"));
  EXPECT_EQ(source.getRows(), 1);
}
