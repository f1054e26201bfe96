// A program of two translation units, built with a configuration macro defined on both.
#include "uses.h"

int useLibraryElsewhere();

int main() { return useLibrary() + useLibraryElsewhere() == 0 ? 0 : 1; }
