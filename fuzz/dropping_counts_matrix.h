// DroppingCountsMatrix: a derived Matrix<int> whose counts fall while an operation runs.
#pragma once

#include <matrix/Matrix.h>

#include <algorithm>
#include <limits>

namespace matrix_fuzz {

// When the counts fall: getRows answers the stored row count for its first rowCallsBeforeDrop
// calls and the stored count less drop (never below 0) from then on; getCols likewise with
// colCallsBeforeDrop. At least one call of each answers the stored count.
struct DropSchedule {
  static constexpr int never = std::numeric_limits<int>::max();
  int rowCallsBeforeDrop = never;
  int colCallsBeforeDrop = never;
  int drop = 1;
};

// Its falling counts make loops bounded by its later answers stop short of the shape its first
// answers gave. It keeps its elements in a Matrix member, read and written there, so that every
// position of the stored shape stays readable whatever the counts answer: element access never
// refuses what an earlier answer allowed. Its own Matrix part stays 0 x 0, so that an operation
// reading Matrix's fields instead of asking sees nothing. Assignment and swap are Matrix's, through
// the overrides, and resize gives the stored matrix the new shape. Made for one operation; settle()
// ends the falling counts before its state is read.
class DroppingCountsMatrix final : public Matrix<int> {
 public:
  DroppingCountsMatrix(const Matrix<int>& source, DropSchedule dropSchedule)
      : Matrix<int>(0, 0), values(source), schedule(dropSchedule) {}
  DroppingCountsMatrix(const DroppingCountsMatrix&) = delete;
  DroppingCountsMatrix& operator=(const DroppingCountsMatrix&) = delete;
  using Matrix<int>::operator=;

  int get(int row, int col) const override { return values.get(row, col); }
  void set(int row, int col, int value) override { values.set(row, col, value); }
  int getRows() const override {
    return answer(rowCalls, schedule.rowCallsBeforeDrop, values.getRows());
  }
  int getCols() const override {
    return answer(colCalls, schedule.colCallsBeforeDrop, values.getCols());
  }
  void resize(int rowCount, int colCount) override { values.resize(rowCount, colCount); }

  // From now on the counts are the stored ones.
  void settle() { settled = true; }

 private:
  int answer(int& calls, int callsBeforeDrop, int stored) const {
    if (settled || calls < callsBeforeDrop) {
      if (!settled) ++calls;
      return stored;
    }
    return std::max(0, stored - schedule.drop);
  }

  Matrix<int> values;
  DropSchedule schedule;
  mutable int rowCalls = 0;
  mutable int colCalls = 0;
  bool settled = false;
};

}  // namespace matrix_fuzz
