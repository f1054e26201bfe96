// The reference workload program: the workload's steps on raw arrays, for whole-process timing
// next to the workload program.
#include "reference_matrix.h"

int main() {
  reference::workload();
  return 0;
}
