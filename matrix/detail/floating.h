/// @file
/// The square root and the truncation of floating-point values, as the matrix library takes
/// them. Do not include this file directly: include <matrix/Matrix.h>.
// IWYU pragma: private, include <matrix/Matrix.h>
#pragma once

// <cmath> would be the largest header the library includes: with libstdc++ 12 it declares the
// C++17 special functions too, and made up a third of the compile time of a trivial translation
// unit that includes the library. With g++ and clang++ the library calls their builtins instead,
// which std::sqrt and std::trunc come down to there: the same operations (sqrt correctly
// rounded, trunc exact) and the same code at every optimisation level. Other compilers get
// <cmath>.
#if !defined(__GNUC__) && !defined(__clang__)
#include <cmath>
#endif

namespace matrix::detail {

// std::sqrt and std::trunc of a float, a double or a long double, in that type.
#if defined(__GNUC__) || defined(__clang__)
inline float squareRoot(float x) { return __builtin_sqrtf(x); }
inline double squareRoot(double x) { return __builtin_sqrt(x); }
inline long double squareRoot(long double x) { return __builtin_sqrtl(x); }
inline float truncated(float x) { return __builtin_truncf(x); }
inline double truncated(double x) { return __builtin_trunc(x); }
inline long double truncated(long double x) { return __builtin_truncl(x); }
#else
inline float squareRoot(float x) { return std::sqrt(x); }
inline double squareRoot(double x) { return std::sqrt(x); }
inline long double squareRoot(long double x) { return std::sqrt(x); }
inline float truncated(float x) { return std::trunc(x); }
inline double truncated(double x) { return std::trunc(x); }
inline long double truncated(long double x) { return std::trunc(x); }
#endif

}  // namespace matrix::detail
