// The compiled instantiation of the matrix library: Matrix, its free functions and its views for
// the element types of matrix/detail/instances.h, compiled once here instead of in every
// translation unit that uses them. A program whose translation units define
// MATRIX_EXTERN_TEMPLATES as 1 links this file's object (CMake: matrix::instances); compile it as
// the program is compiled, with the same compiler, standard library and RTTI setting.
#include <matrix/Matrix.h>
#include <matrix/Views.h>
#include <matrix/detail/instances.h>

MATRIX_DETAIL_MATRIX_INSTANCES(template)
MATRIX_DETAIL_VIEW_INSTANCES(template)

// What the translation units that use this instantiation refer to (see detail/instances.h).
namespace matrix::detail {
const char MATRIX_DETAIL_INSTANCES_KEY = 0;
}  // namespace matrix::detail
