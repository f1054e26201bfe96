// Element access, shapes, copying, assignment, swap and resize.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <matrix/Matrix.h>

namespace {

TEST(AccessTest, DefaultIsOneByOneZero) {
  Matrix<int> m;
  EXPECT_EQ(m.getRows(), 1);
  EXPECT_EQ(m.getCols(), 1);
  EXPECT_EQ(m.get(1, 1), 0);
  m.set(1, 1, 7);
  EXPECT_EQ(m.get(1, 1), 7);
}

}  // namespace
