// The program's own names at global scope (see own_names.h); main also runs the other unit's.
#include <matrix/Matrix.h>

#include <iostream>
#include <vector>

#include "own_names.h"

int anonymousNamesFailures();

int main() {
  try {
    const int global = ownNamesFailures();
    const int anonymous = anonymousNamesFailures();
    std::cout << global << " failed at global scope, " << anonymous
              << " failed in an anonymous namespace\n";
    return global == 0 && anonymous == 0 ? 0 : 1;
  } catch (const MatrixException& e) {
    std::cout << e << "\n";
  } catch (...) {
    std::cout << "an exception escaped\n";
  }
  return 1;
}
