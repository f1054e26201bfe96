// The calls a counting build of bench/forwarding_workload.cpp or bench/handwritten_workload.cpp
// counts on the program's own matrices, printed at the end: bench/virtual_path.sh compares them.
// Counting<Base> is Base with each of those calls counted, then forwarded.
#pragma once

#include <cstdio>

namespace bench {

struct CallCounts {
  long long get = 0;
  long long set = 0;
  long long getRows = 0;
  long long getCols = 0;
  long long resize = 0;
};
inline CallCounts calls;

template <typename Base>
class Counting : public Base {
 public:
  using Base::Base;
  using Base::operator=;
  int get(int row, int col) const override {
    ++calls.get;
    return Base::get(row, col);
  }
  void set(int row, int col, int value) override {
    ++calls.set;
    Base::set(row, col, value);
  }
  int getRows() const override {
    ++calls.getRows;
    return Base::getRows();
  }
  int getCols() const override {
    ++calls.getCols;
    return Base::getCols();
  }
  void resize(int rowCount, int colCount) override {
    ++calls.resize;
    Base::resize(rowCount, colCount);
  }
};

inline void printCalls() {
  std::printf("get %lld set %lld getRows %lld getCols %lld resize %lld\n", calls.get, calls.set,
              calls.getRows, calls.getCols, calls.resize);
}

}  // namespace bench
