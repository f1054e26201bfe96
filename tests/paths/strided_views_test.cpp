// The library's own views of exact matrices, any number deep, are reached as strided arrays;
// anything with an override in it takes the calls. Both must give the same results, also where
// the operands share elements.
#include <gtest/gtest.h>
#include <matrix/Matrix.h>
#include <matrix/Views.h>

#include <functional>
#include <string>
#include <vector>

#include "path_of.h"
#include "support/matrix_test_common.h"
#include "support/matrix_test_doubles.h"

namespace {

using matrix_test::describe;
using matrix_test::ForwardingMatrix;
using matrix_test::observe;

using matrix_test::Path;

// Which path an operation on these matrices takes.
template <typename... Matrices>
Path pathOf(const Matrices&... matrices) {
  return matrix_test::pathFor<int>(matrices...);
}

// A user's view: a subclass of a library view, so the library cannot know what it overrides.
class CountingTransposedView : public TransposedView<int> {
 public:
  using TransposedView<int>::TransposedView;
  using TransposedView<int>::operator=;
};

TEST(StridedViewsTest, OnlyTheLibrarysViewsOfExactMatricesAreResolved) {
  Matrix<int> a{{1, 2, 3}, {4, 5, 6}};
  ForwardingMatrix<int> forwarding(a);
  TransposedView<int> transposed(a);
  BlockView<int> block(a, 1, 2, 2, 2);
  TransposedView<int> transposedBlock(block);
  BlockView<int> blockOfTransposed(transposed, 2, 1, 2, 2);
  const ReadOnlyTransposedView<int> readOnly(a);
  const ReadOnlyBlockView<int> readOnlyOfView(transposed, 1, 1, 3, 1);
  ReadOnlyTransposedView<int> readOnlyToWrite(a);
  TransposedView<int> throughReadOnly(readOnlyToWrite);
  TransposedView<int> ofForwarding(forwarding);
  CountingTransposedView subclass(a);
  TransposedView<int> ofSubclass(static_cast<Matrix<int>&>(subclass));
  Matrix<int> shrinking(3, 3);
  BlockView<int> shrunkBlock(shrinking, 2, 2, 2, 2);
  shrinking.resize(2, 2);
  // Each count on its own, so that narrowing must test both.
  Matrix<int> losingColumns(3, 3);
  BlockView<int> pastTheColumns(losingColumns, 1, 2, 3, 2);
  losingColumns.resize(3, 2);
  Matrix<int> losingRows(3, 3);
  BlockView<int> pastTheRows(losingRows, 2, 1, 2, 3);
  losingRows.resize(2, 3);

  EXPECT_EQ(pathOf(a), Path::Direct);
  EXPECT_EQ(pathOf(a, a), Path::Direct);
  EXPECT_EQ(pathOf(a, forwarding), Path::Virtual);
  struct Case {
    const char* name;
    const Matrix<int>& m;
    Path expected;
  };
  const Case cases[] = {
      {"transposed", transposed, Path::Strided},
      {"block", block, Path::Strided},
      {"transposed block", transposedBlock, Path::Strided},
      {"block of the transposed", blockOfTransposed, Path::Strided},
      {"read-only", readOnly, Path::Strided},
      {"read-only view of a view", readOnlyOfView, Path::Strided},
      {"a writable view through a read-only one, which must refuse", throughReadOnly,
       Path::Virtual},
      {"a view of a subclass", ofForwarding, Path::Virtual},
      {"a subclass of a view", subclass, Path::Virtual},
      {"a view of a subclass of a view", ofSubclass, Path::Virtual},
      {"a block no longer inside its matrix", shrunkBlock, Path::Virtual},
      {"a block past the columns its matrix has left", pastTheColumns, Path::Virtual},
      {"a block past the rows its matrix has left", pastTheRows, Path::Virtual},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(pathOf(c.m), c.expected);
    EXPECT_EQ(pathOf(a, c.m), c.expected);
  }
  EXPECT_EQ(pathOf(transposed, forwarding), Path::Virtual);
  EXPECT_MATRIX_EXCEPTION(throughReadOnly.set(1, 1, 0), "set: read-only view");
  EXPECT_MATRIX_EXCEPTION(static_cast<void>(shrunkBlock.isZero()), "get: OOB column");
  EXPECT_MATRIX_EXCEPTION(static_cast<void>(pastTheColumns.isZero()), "get: OOB column");
  EXPECT_MATRIX_EXCEPTION(static_cast<void>(pastTheRows.isZero()), "get: OOB row");
}

// A case of the tables below: what run gives on a matrix of the table's values.
struct StridedCase {
  const char* name;
  std::function<std::string(Matrix<int>&)> run;
};

// Runs each case on views of an exact matrix (strided) and on the same views of a forwarding one
// (the calls): results, texts and every matrix's state must agree.
template <std::size_t count>
void expectStridedAsCalls(const Matrix<int>& values, const StridedCase (&cases)[count]) {
  for (const StridedCase& c : cases) {
    SCOPED_TRACE(c.name);
    Matrix<int> exact(values);
    const std::string strided = observe([&] { return c.run(exact); }, {&exact});
    ForwardingMatrix<int> forwarding(values);
    EXPECT_EQ(observe([&] { return c.run(forwarding); }, {&forwarding}), strided);
  }
}

// Operations whose operands share elements with each other or with what they write, each run on
// views of an exact matrix (strided) and on the same views of a forwarding one (the calls):
// results, texts and every matrix's state must agree.
TEST(StridedViewsTest, SharedElementsGiveWhatTheCallsGive) {
  const StridedCase cases[] = {
      {"a + its transpose", [](Matrix<int>& a) { return describe(a.add(TransposedView<int>(a))); }},
      {"a row operation on the transpose is a column operation",
       [](Matrix<int>& a) {
         TransposedView<int>(a).rowAdd(1, 2, 3);
         return std::string();
       }},
      {"a = its transpose",
       [](Matrix<int>& a) {
         const TransposedView<int> transposed(a);
         a = transposed;
         return std::string();
       }},
      {"a block assigned from an overlapping block",
       [](Matrix<int>& a) {
         BlockView<int>(a, 1, 1, 2, 2) = BlockView<int>(a, 2, 2, 2, 2);
         return std::string();
       }},
      {"a view of a view of the matrix being written",
       [](Matrix<int>& a) {
         BlockView<int> block(a, 1, 1, 3, 2);
         TransposedView<int> view(block);
         view.rowSwap(1, 2);
         view.rowMultiply(2, -1);
         return describe(view.multiply(a));
       }},
      {"a block swapped with an overlapping block",
       [](Matrix<int>& a) {
         BlockView<int> top(a, 1, 1, 2, 3);
         BlockView<int> bottom(a, 2, 1, 2, 3);
         top.swap(bottom);
         return std::string();
       }},
      {"compound assignment through a transposed view",
       [](Matrix<int>& a) {
         TransposedView<int> view(a);
         view *= a;
         view -= 1;
         return std::string();
       }},
      {"a block += an overlapping block",
       [](Matrix<int>& a) {
         BlockView<int> target(a, 1, 1, 2, 2);
         target += BlockView<int>(a, 2, 2, 2, 2);
         return std::string();
       }},
      {"a block -= an overlapping block it writes before reading",
       [](Matrix<int>& a) {
         BlockView<int> target(a, 2, 2, 2, 2);
         target -= BlockView<int>(a, 1, 1, 2, 2);
         return std::string();
       }},
      {"a transposed view += its matrix",
       [](Matrix<int>& a) {
         TransposedView<int> target(a);
         target += a;
         return std::string();
       }},
      {"a -= its transpose",
       [](Matrix<int>& a) {
         a -= TransposedView<int>(a);
         return std::string();
       }},
      {"a block += the same block through another view",
       [](Matrix<int>& a) {
         BlockView<int> block(a, 2, 1, 2, 3);
         block += BlockView<int>(a, 2, 1, 2, 3);
         return std::string();
       }},
      {"a view of a block += a block of another shape, refused by add",
       [](Matrix<int>& a) {
         BlockView<int> row(a, 1, 1, 1, 3);
         TransposedView<int> target(row);
         target += BlockView<int>(a, 1, 1, 1, 3);
         return std::string();
       }},
      {"the scalar forms through a view of a block",
       [](Matrix<int>& a) {
         BlockView<int> block(a, 2, 1, 2, 3);
         TransposedView<int> view(block);
         view += 5;
         view -= 1;
         return describe(view *= -2);
       }},
      {"functions of read-only views",
       [](Matrix<int>& a) {
         const ReadOnlyBlockView<int> block(a, 2, 2, 2, 2);
         const ReadOnlyTransposedView<int> transposed(a);
         return std::to_string(matrix::trace(block)) + describe(matrix::power(block, 3)) +
                describe(-transposed * 2) + describe(Matrix<long long>(transposed)) +
                transposed.toString() + matrix_test::textOf(transposed.isIdentity());
       }},
      {"a view swapped with a read-only view, which refuses to be written",
       [](Matrix<int>& a) {
         BlockView<int> top(a, 1, 1, 1, 3);
         ReadOnlyBlockView<int> bottom(a, 3, 1, 1, 3);
         top.swap(bottom);
         return std::string();
       }},
      {"a matrix swapped with a view of itself",
       [](Matrix<int>& a) {
         TransposedView<int> view(a);
         a.swap(view);
         return std::string();
       }},
  };
  const Matrix<int> values{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
  expectStridedAsCalls(values, cases);
}

// The loops that run along a step of 1 of every operand (a row of a block, a column of a
// transposed view) and the same loops where a step is not 1, on views of an exact matrix
// (strided) and of a forwarding one (the calls). The shapes are not square and every element
// differs, so that an entry reached through the wrong step shows.
TEST(StridedViewsTest, LoopsAlongEitherStepGiveWhatTheCallsGive) {
  const StridedCase cases[] = {
      // The product: a row of the left operand times a column of the right one.
      {"a matrix times its transpose",
       [](Matrix<int>& a) { return describe(a * TransposedView<int>(a)); }},
      {"a block times a transposed block, whose row step is 1",
       [](Matrix<int>& a) {
         BlockView<int> right(a, 1, 2, 3, 4);
         return describe(BlockView<int>(a, 2, 1, 3, 4) * TransposedView<int>(right));
       }},
      {"a block times a block, down its column by the row step",
       [](Matrix<int>& a) {
         return describe(BlockView<int>(a, 1, 1, 2, 4) * BlockView<int>(a, 1, 2, 4, 3));
       }},
      {"a transposed block times a matrix, along its row by the column step",
       [](Matrix<int>& a) {
         BlockView<int> left(a, 1, 2, 4, 3);
         return describe(TransposedView<int>(left) * a);
       }},
      // Element-wise: a row of each operand.
      {"a block + a block",
       [](Matrix<int>& a) {
         return describe(BlockView<int>(a, 1, 1, 3, 4) + BlockView<int>(a, 2, 2, 3, 4));
       }},
      {"a block - a matrix",
       [](Matrix<int>& a) {
         const Matrix<int> other{{1, -2, 3, -4}, {5, 6, 7, 8}, {-9, 10, 11, 12}};
         return describe(BlockView<int>(a, 2, 2, 3, 4) - other);
       }},
      {"a block + a transposed block",
       [](Matrix<int>& a) {
         BlockView<int> tall(a, 1, 2, 4, 3);
         return describe(BlockView<int>(a, 2, 1, 3, 4) + TransposedView<int>(tall));
       }},
      {"the hadamard product of transposed views",
       [](Matrix<int>& a) {
         return describe(matrix::hadamard(TransposedView<int>(a), TransposedView<int>(a)));
       }},
      // Assignment: a row of the target, written from a snapshot.
      {"a block assigned",
       [](Matrix<int>& a) {
         BlockView<int>(a, 2, 2, 3, 4) = Matrix<int>{{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}};
         return std::string();
       }},
      {"a transposed block assigned from an overlapping block",
       [](Matrix<int>& a) {
         BlockView<int> block(a, 1, 1, 4, 3);
         TransposedView<int> target(block);
         target = BlockView<int>(a, 2, 2, 3, 4);
         return std::string();
       }},
  };
  const Matrix<int> values{
      {1, 2, 3, 4, 5}, {-6, 7, -8, 9, -10}, {11, 12, 13, 14, 15}, {16, -17, 18, -19, 20}};
  expectStridedAsCalls(values, cases);
}

}  // namespace
