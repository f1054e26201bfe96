// Implementations of the Matrix<int> interface that the behaviour tables run on, one test body for
// all of them, in the manner of googletest's sample7: a table that passes for Matrix must pass for
// every class derived from it that presents the same shape and values.
#pragma once

#include <gtest/gtest.h>
#include <matrix/Matrix.h>
#include <matrix/Views.h>

#include <climits>
#include <deque>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "matrix_test_doubles.h"

namespace matrix_test {

// Makes a new matrix of one implementation that presents the shape and values of values (read
// through its get). The object may own whatever it presents, such as the matrix a view views.
using Factory = std::unique_ptr<Matrix<int>> (*)(const Matrix<int>& values);

template <typename Implementation>
std::unique_ptr<Matrix<int>> makeAs(const Matrix<int>& values) {
  return std::make_unique<Implementation>(values);
}

struct Implementation {
  enum class Kind {
    Exact,      // Matrix<int> itself
    Twin,       // a derived class that acts as a Matrix in every operation, resize included
    FixedShape  // a derived class that refuses a new shape, as a view does
  };

  const char* name;  // part of the test names, so an identifier
  Factory make;
  Kind kind;
};

inline void PrintTo(const Implementation& implementation, std::ostream* os) {
  *os << implementation.name;
}

// Every element of the result is -1 but the block of values at (2, 3), so that a view reading past
// its block shows.
inline Matrix<int> withMargin(const Matrix<int>& values) {
  Matrix<int> m(values.getRows() + 3, values.getCols() + 4);
  for (int i = 1; i <= m.getRows(); ++i) {
    for (int j = 1; j <= m.getCols(); ++j) m.set(i, j, -1);
  }
  BlockView<int>(m, 2, 3, values.getRows(), values.getCols()) = values;
  return m;
}

// Base classes holding what a view views, so that it exists before the view is made.
struct Viewed {
  Matrix<int> matrix;
};
struct ViewedBlock {
  explicit ViewedBlock(const Matrix<int>& values)
      : matrix(withMargin(values)), block(matrix, 2, 3, values.getRows(), values.getCols()) {}
  Matrix<int> matrix;
  BlockView<int> block;
};

// Views that own the matrix they view, each presenting the values it is made from.

// The transposed view of a matrix holding the values transposed.
class OwningTransposedView : private Viewed, public TransposedView<int> {
 public:
  explicit OwningTransposedView(const Matrix<int>& values)
      : Viewed{values.transpose()}, TransposedView<int>(matrix) {}
  OwningTransposedView(const OwningTransposedView&) = delete;
  OwningTransposedView& operator=(const OwningTransposedView&) = delete;
  using TransposedView<int>::operator=;
};

// A block in the middle of a larger matrix.
class OwningBlockView : private Viewed, public BlockView<int> {
 public:
  explicit OwningBlockView(const Matrix<int>& values)
      : Viewed{withMargin(values)},
        BlockView<int>(matrix, 2, 3, values.getRows(), values.getCols()) {}
  OwningBlockView(const OwningBlockView&) = delete;
  OwningBlockView& operator=(const OwningBlockView&) = delete;
  using BlockView<int>::operator=;
};

// The transposed view of a block in the middle of a larger matrix holding the values transposed:
// both mappings at once.
class OwningViewOfView : private ViewedBlock, public TransposedView<int> {
 public:
  explicit OwningViewOfView(const Matrix<int>& values)
      : ViewedBlock(values.transpose()), TransposedView<int>(block) {}
  OwningViewOfView(const OwningViewOfView&) = delete;
  OwningViewOfView& operator=(const OwningViewOfView&) = delete;
  using TransposedView<int>::operator=;
};

// The matrices that the library's views below view. They live until the program ends, so that
// a view can be handed out alone, exactly of its library class: operations reach such views of
// exact matrices as strided arrays, while the owning views above, subclasses, take the calls.
inline std::deque<Matrix<int>>& viewedMatrices() {
  static std::deque<Matrix<int>> all;
  return all;
}
inline std::deque<BlockView<int>>& viewedBlocks() {
  static std::deque<BlockView<int>> all;
  return all;
}

inline std::unique_ptr<Matrix<int>> makeTransposedView(const Matrix<int>& values) {
  return std::make_unique<TransposedView<int>>(viewedMatrices().emplace_back(values.transpose()));
}
inline std::unique_ptr<Matrix<int>> makeBlockView(const Matrix<int>& values) {
  return std::make_unique<BlockView<int>>(viewedMatrices().emplace_back(withMargin(values)), 2, 3,
                                          values.getRows(), values.getCols());
}
inline std::unique_ptr<Matrix<int>> makeViewOfView(const Matrix<int>& values) {
  Matrix<int>& viewed = viewedMatrices().emplace_back(withMargin(values.transpose()));
  return std::make_unique<TransposedView<int>>(
      viewedBlocks().emplace_back(viewed, 2, 3, values.getCols(), values.getRows()));
}

// Every implementation, Matrix<int> first. Append new ones here; a table that changes shapes runs
// on those that take them (reshapable()), all other tables on all.
inline const std::vector<Implementation>& implementations() {
  using Kind = Implementation::Kind;
  static const std::vector<Implementation> all = {
      {"Exact", &makeAs<Matrix<int>>, Kind::Exact},
      {"Forwarding", &makeAs<ForwardingMatrix<int>>, Kind::Twin},
      {"StoredElsewhere", &makeAs<StoredElsewhereMatrix<int>>, Kind::Twin},
      {"TransposedView", &makeTransposedView, Kind::FixedShape},
      {"BlockView", &makeBlockView, Kind::FixedShape},
      {"ViewOfView", &makeViewOfView, Kind::FixedShape},
      {"OwningTransposedView", &makeAs<OwningTransposedView>, Kind::FixedShape},
      {"OwningBlockView", &makeAs<OwningBlockView>, Kind::FixedShape},
      {"OwningViewOfView", &makeAs<OwningViewOfView>, Kind::FixedShape},
  };
  return all;
}

inline std::vector<Implementation> implementationsOf(
    std::initializer_list<Implementation::Kind> kinds) {
  std::vector<Implementation> chosen;
  for (const Implementation& implementation : implementations()) {
    for (const Implementation::Kind kind : kinds) {
      if (implementation.kind == kind) chosen.push_back(implementation);
    }
  }
  return chosen;
}

// Those that take any shape through resize, assignment and swap.
inline std::vector<Implementation> reshapable() {
  return implementationsOf({Implementation::Kind::Exact, Implementation::Kind::Twin});
}

// The derived classes that must act as a Matrix in every operation.
inline std::vector<Implementation> twins() {
  return implementationsOf({Implementation::Kind::Twin});
}

struct ImplementationName {
  std::string operator()(const testing::TestParamInfo<Implementation>& info) const {
    return info.param.name;
  }
};

// The fixture of a table that runs on several implementations: name a suite for it and instantiate
// that with one of the macros at the end of this file, e.g.
//   using SomeTest = matrix_test::ImplementationTest;
//   MATRIX_INSTANTIATE_FOR_IMPLEMENTATIONS(SomeTest);
class ImplementationTest : public testing::TestWithParam<Implementation> {
 protected:
  // A matrix of the implementation under test with the shape and values of values.
  static std::unique_ptr<Matrix<int>> make(const Matrix<int>& values) {
    return GetParam().make(values);
  }

  // Calls body(left, right) with both operands of the implementation under test, then with each
  // side alone of it and an exact Matrix on the other, so that mixed operations are tried too. For
  // Matrix itself the three are one.
  template <typename Body>
  static void forEachPairing(const Matrix<int>& left, const Matrix<int>& right, Body body) {
    const Factory exact = &makeAs<Matrix<int>>;
    struct Pairing {
      const char* name;
      Factory left;
      Factory right;
    };
    const Pairing pairings[] = {{"both operands", GetParam().make, GetParam().make},
                                {"left operand only", GetParam().make, exact},
                                {"right operand only", exact, GetParam().make}};
    for (const Pairing& pairing : pairings) {
      SCOPED_TRACE(pairing.name);
      const std::unique_ptr<Matrix<int>> l = pairing.left(left);
      const std::unique_ptr<Matrix<int>> r = pairing.right(right);
      body(*l, *r);
      if (GetParam().kind == Implementation::Kind::Exact) break;
    }
  }
};

// Blocks of a 3 x 4 matrix, and whether each lies inside it, for the block views' constructors.
struct BlockPlacement {
  int firstRow;
  int firstCol;
  int rowCount;
  int colCount;
  bool inside;
};
inline const BlockPlacement blockPlacementsOn3x4[] = {
    {1, 1, 3, 4, true},  // the whole matrix
    {3, 4, 1, 1, true},  // the last element
    {4, 1, 0, 4, true},  // empty, just past the last row
    {1, 5, 3, 0, true},  // empty, just past the last column
    {0, 1, 1, 1, false},       {1, 0, 1, 1, false},
    {2, 1, 3, 1, false},  // one row past the end
    {1, 2, 1, 4, false},  // one column past the end
    {5, 1, 0, 1, false},  // empty, but not next to the matrix
    {1, 1, -1, 1, false},      {1, 1, 1, -1, false},
    {INT_MIN, 1, 1, 1, false}, {1, INT_MIN, 1, 1, false},
    {INT_MAX, 1, 1, 1, false},  // the end would overflow int
    {2, 2, INT_MAX, 1, false}, {2, 2, 1, INT_MAX, false},
};

}  // namespace matrix_test

// Runs every TEST_P of Suite, a fixture deriving from matrix_test::ImplementationTest, on each
// implementation of a group; the tests are named <Group>/<Suite>.<Test>/<implementation>.
#define MATRIX_INSTANTIATE_ON(Group, Suite, implementations)                 \
  INSTANTIATE_TEST_SUITE_P(Group, Suite, testing::ValuesIn(implementations), \
                           ::matrix_test::ImplementationName())

// On every implementation.
#define MATRIX_INSTANTIATE_FOR_IMPLEMENTATIONS(Suite) \
  MATRIX_INSTANTIATE_ON(Implementations, Suite, ::matrix_test::implementations())
// On those that take any shape (reshapable()).
#define MATRIX_INSTANTIATE_FOR_RESHAPABLE(Suite) \
  MATRIX_INSTANTIATE_ON(Reshapable, Suite, ::matrix_test::reshapable())
// On the derived classes that act as a Matrix in every operation (twins()).
#define MATRIX_INSTANTIATE_FOR_TWINS(Suite) \
  MATRIX_INSTANTIATE_ON(Twins, Suite, ::matrix_test::twins())
