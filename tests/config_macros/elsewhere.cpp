/*
 * Runs this translation unit's own copy of useLibrary, which has internal linkage.
 */
#include "uses.h"

int useLibraryElsewhere() { return useLibrary(); }
