/// @file
/// The compiled instantiation of the matrix library: which element types it holds and what of
/// each. Do not include this file directly: <matrix/Matrix.h> and <matrix/Views.h> read it when
/// MATRIX_EXTERN_TEMPLATES is 1, and src/instantiations.cpp, which compiles it, reads it too.
// IWYU pragma: private, include <matrix/Matrix.h>
#pragma once

#include <ostream>
#include <vector>

#include "config.h"

// Each list below takes HOW, which is `extern template` in the headers (an explicit
// instantiation declaration: this translation unit instantiates none of it and uses the compiled
// one) and `template` in src/instantiations.cpp (the explicit instantiation definition).
//
// The element types are int, unsigned, long, long long, float and double: the types of integer
// and floating-point literals and of the usual counts, and the unsigned type of int's width.
// Every translation unit pays for each type on the list, used or not, because naming
// Matrix<T> there instantiates the class itself (its member declarations, and std::unique_ptr<T[]>
// with them), a measurable part of a trivial translation unit's compile time per type (see
// bench/compile_time.sh). A type off the list works as it does header-only, compiled wherever it
// is used.
//
// What is compiled of each type: the class Matrix<T>, which is every member but the member
// templates (the refused floating-point scalars and the converting constructor), and every free
// function that takes no function of the caller's. frobeniusNorm is left out, since a function
// whose return type is deduced is instantiated wherever it is used all the same; so are transform
// and forEach, which run the caller's function.
// HOW is a keyword or two, which parentheses would break.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define MATRIX_DETAIL_MATRIX_INSTANCE(HOW, T)                            \
  HOW class Matrix<T>;                                                   \
  HOW Matrix<T> operator+<T>(const Matrix<T>&, const Matrix<T>&);        \
  HOW Matrix<T> operator-<T>(const Matrix<T>&, const Matrix<T>&);        \
  HOW Matrix<T> operator*<T>(const Matrix<T>&, const Matrix<T>&);        \
  HOW Matrix<T> operator+<T>(const Matrix<T>&, const T&);                \
  HOW Matrix<T> operator+<T>(const T&, const Matrix<T>&);                \
  HOW Matrix<T> operator-<T>(const Matrix<T>&, const T&);                \
  HOW Matrix<T> operator*<T>(const Matrix<T>&, const T&);                \
  HOW Matrix<T> operator*<T>(const T&, const Matrix<T>&);                \
  HOW Matrix<T> operator-<T>(const Matrix<T>&);                          \
  HOW bool operator==<T>(const Matrix<T>&, const Matrix<T>&);            \
  HOW bool operator!=<T>(const Matrix<T>&, const Matrix<T>&);            \
  HOW std::ostream& operator<< <T>(std::ostream&, const Matrix<T>&);     \
  HOW Matrix<T>& operator+=<T>(Matrix<T>&, const Matrix<T>&);            \
  HOW Matrix<T>& operator-=<T>(Matrix<T>&, const Matrix<T>&);            \
  HOW Matrix<T>& operator*=<T>(Matrix<T>&, const Matrix<T>&);            \
  HOW Matrix<T>& operator+=<T>(Matrix<T>&, const T&);                    \
  HOW Matrix<T>& operator-=<T>(Matrix<T>&, const T&);                    \
  HOW Matrix<T>& operator*=<T>(Matrix<T>&, const T&);                    \
  HOW T matrix::trace<T>(const Matrix<T>&);                              \
  HOW Matrix<T> matrix::power<T>(const Matrix<T>&, int);                 \
  HOW T matrix::sum<T>(const Matrix<T>&);                                \
  HOW Matrix<T> matrix::hadamard<T>(const Matrix<T>&, const Matrix<T>&); \
  HOW std::vector<T> matrix::toVector<T>(const Matrix<T>&);              \
  HOW void swap<T>(Matrix<T>&, Matrix<T>&);

// approxEquals takes floating-point elements only.
#define MATRIX_DETAIL_FLOATING_INSTANCE(HOW, T) \
  HOW bool matrix::approxEquals<T>(const Matrix<T>&, const Matrix<T>&, const T&);

#define MATRIX_DETAIL_VIEW_INSTANCE(HOW, T)           \
  HOW class matrix::views::MatrixView<T>;             \
  HOW class matrix::views::TransposedView<T>;         \
  HOW class matrix::views::BlockView<T>;              \
  HOW class matrix::views::ReadOnlyView<T>;           \
  HOW class matrix::views::ReadOnlyTransposedView<T>; \
  HOW class matrix::views::ReadOnlyBlockView<T>;
// NOLINTEND(bugprone-macro-parentheses)

// Matrix<T> and its free functions for every type of the list.
#define MATRIX_DETAIL_MATRIX_INSTANCES(HOW)     \
  MATRIX_DETAIL_MATRIX_INSTANCE(HOW, int)       \
  MATRIX_DETAIL_MATRIX_INSTANCE(HOW, unsigned)  \
  MATRIX_DETAIL_MATRIX_INSTANCE(HOW, long)      \
  MATRIX_DETAIL_MATRIX_INSTANCE(HOW, long long) \
  MATRIX_DETAIL_MATRIX_INSTANCE(HOW, float)     \
  MATRIX_DETAIL_MATRIX_INSTANCE(HOW, double)    \
  MATRIX_DETAIL_FLOATING_INSTANCE(HOW, float)   \
  MATRIX_DETAIL_FLOATING_INSTANCE(HOW, double)

// The views for every type of the list.
#define MATRIX_DETAIL_VIEW_INSTANCES(HOW)     \
  MATRIX_DETAIL_VIEW_INSTANCE(HOW, int)       \
  MATRIX_DETAIL_VIEW_INSTANCE(HOW, unsigned)  \
  MATRIX_DETAIL_VIEW_INSTANCE(HOW, long)      \
  MATRIX_DETAIL_VIEW_INSTANCE(HOW, long long) \
  MATRIX_DETAIL_VIEW_INSTANCE(HOW, float)     \
  MATRIX_DETAIL_VIEW_INSTANCE(HOW, double)

// The compiled code must be built with RTTI exactly when the program is: a class of the
// program's compiled without RTTI has no type_info that the compiled operations could ask for
// (they would crash on it), and a program with RTTI asks for the type_info of Matrix<T>, which
// an instantiation compiled without it does not define. So the instantiation defines one of
// these two and every translation unit that uses it refers to the one of its own setting: a
// mismatch stops the link at the name of the missing one.
#if defined(__cpp_rtti) || defined(__GXX_RTTI) || defined(_CPPRTTI)
#define MATRIX_DETAIL_INSTANCES_KEY instancesCompiledWithRtti
#else
#define MATRIX_DETAIL_INSTANCES_KEY instancesCompiledWithoutRtti
#endif

namespace matrix::detail {
extern const char MATRIX_DETAIL_INSTANCES_KEY;
}  // namespace matrix::detail

// The reference of a translation unit that uses the compiled instantiation, kept (`used`) though
// nothing reads it. Other compilers than g++ and clang++ go unchecked.
#if defined(__GNUC__) || defined(__clang__)
#define MATRIX_DETAIL_REQUIRE_INSTANCES                                  \
  namespace matrix::detail {                                             \
  __attribute__((used)) static const char* const instancesKeyReference = \
      &MATRIX_DETAIL_INSTANCES_KEY;                                      \
  }
#else
#define MATRIX_DETAIL_REQUIRE_INSTANCES
#endif
