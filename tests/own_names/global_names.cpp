// The program's own names at global scope (see own_names.h); main also runs the other unit's.
#include <matrix/Matrix.h>

#include <iostream>
#include <vector>

#include "own_names.h"

int anonymousNamesFailures();

int main() {
  const int global = ownNamesFailures();
  const int anonymous = anonymousNamesFailures();
  std::cout << global << " failed at global scope, " << anonymous
            << " failed in an anonymous namespace\n";
  return global == 0 && anonymous == 0 ? 0 : 1;
}
