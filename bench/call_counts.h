// The calls a counting build of bench/forwarding_workload.cpp or bench/handwritten_workload.cpp
// counts on the program's own matrices, printed at the end: bench/virtual_path.sh compares them.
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

inline void printCalls() {
  std::printf("get %lld set %lld getRows %lld getCols %lld resize %lld\n", calls.get, calls.set,
              calls.getRows, calls.getCols, calls.resize);
}

}  // namespace bench
