/// @file
/// The library's views, matrix::TransposedView, matrix::BlockView and the others (see
/// detail/views.h), also under their names at global scope: a program that includes this header
/// may write TransposedView<int> without matrix::. A program that includes only
/// <matrix/Matrix.h> has them in namespace matrix alone, and may name its own classes so.
#pragma once

// First: a build it refuses stops at its one #error, and the rest of the header is skipped.
#include "detail/config.h"

#if MATRIX_DETAIL_CAN_BUILD

#include "Matrix.h"

using matrix::BlockView;
using matrix::MatrixView;
using matrix::ReadOnlyBlockView;
using matrix::ReadOnlyTransposedView;
using matrix::ReadOnlyView;
using matrix::TransposedView;

#endif  // MATRIX_DETAIL_CAN_BUILD
