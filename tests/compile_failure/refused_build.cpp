// Builds the library refuses (below C++17, without exceptions); tests/CMakeLists.txt compiles this
// file once per build and expects the library's one #error and no other diagnostic. Every public
// header is included, so each must leave its body out.
#include <matrix/Matrix.h>
#include <matrix/MatrixException.h>
#include <matrix/Views.h>

int main() { return 0; }
