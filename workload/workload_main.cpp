// The workload program, test: runs the workload once, prints nothing and exits with status 0.
#include "workload.h"

// Allocation failure is left to end the process, as an uncaught exception does.
int main() {  // NOLINT(bugprone-exception-escape)
  workload::run();
  return 0;
}
