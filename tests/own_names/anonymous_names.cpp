// The program's own names in an anonymous namespace (see own_names.h).
#include <matrix/Matrix.h>

#include <vector>

namespace {
#include "own_names.h"
}  // namespace

int anonymousNamesFailures();
int anonymousNamesFailures() { return ownNamesFailures(); }
