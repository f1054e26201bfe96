/// @file
/// Configuration of the matrix library. Do not include this file directly: include
/// <matrix/Matrix.h>.
// IWYU pragma: private, include <matrix/Matrix.h>
#pragma once

// A build the library refuses stops at one #error below, and MATRIX_DETAIL_CAN_BUILD is 0: each
// public header compiles its body only when it is 1, so that the compiler prints that message
// and nothing else of the library's.
//
// The library is written in C++17 (if constexpr, fold expressions, inline variables); an older
// standard would fail with hundreds of errors deep inside the templates. MSVC reports its
// standard in _MSVC_LANG: its __cplusplus stays 199711L unless /Zc:__cplusplus is given.
#if (defined(_MSVC_LANG) ? _MSVC_LANG : __cplusplus) < 201703L
#error "matrix needs C++17 or later: compile with -std=c++17 (MSVC: /std:c++17)"
#define MATRIX_DETAIL_CAN_BUILD 0
// The library reports every failure by throwing; without exceptions it cannot keep its
// contract, so it refuses to build instead of failing deep inside a template.
#elif !defined(__cpp_exceptions) && !defined(__EXCEPTIONS) && !defined(_CPPUNWIND)
#error \
    "matrix reports every error by throwing a MatrixException or std::bad_alloc: build with exceptions enabled"
#define MATRIX_DETAIL_CAN_BUILD 0
#else
#define MATRIX_DETAIL_CAN_BUILD 1
#endif

// Marks the functions that throw, so that compilers keep them out of the hot loops and a check
// there stays a compare and a branch. Define it before including the library to override it.
#ifndef MATRIX_COLD
#if defined(__GNUC__) || defined(__clang__)
#define MATRIX_COLD __attribute__((cold, noinline))
#else
#define MATRIX_COLD
#endif
#endif

// Forced inlining. MATRIX_ALWAYS_INLINE marks the library's own helpers: the loop frames,
// element access on the direct path, element arithmetic. MATRIX_INLINE_LAMBDA marks the lambdas
// the frames run for each row, column and element, which are the operations' own code.
//
// In optimised builds clang forces both, which together keep the counts of the virtual path's
// loops in registers; g++ gets nothing from them there and decides alone
// (bench/inline_devices.sh counts both).
//
// Unoptimised, both compilers force both: there every layer would otherwise be a call at every
// element, and a debug build would run many times the instructions of the same loops written
// out (bench/debug_builds.sh prints the ratio). Code inlined unoptimised keeps
// its lines and its variables, so a debugger still breaks and steps in Matrix's members, in
// their lambdas and in the user's overrides, each inlined call a frame of its own with its
// locals (with clang, gdb shows what a lambda captured in the frame that owns it, not in the
// lambda's). The helpers are also marked artificial, for debuggers that tell the user's code by
// it.
//
// Define either macro before including the library to override it: nothing, or inline for
// MATRIX_ALWAYS_INLINE (a lambda takes no inline), leaves it to the compiler. The helpers it
// marks are templates or constexpr, so inline without it.
#ifndef MATRIX_ALWAYS_INLINE
#if defined(__GNUC__) && !defined(__OPTIMIZE__)  // clang defines __GNUC__ too
#if __has_attribute(artificial)
#define MATRIX_ALWAYS_INLINE __attribute__((always_inline, artificial)) inline
#else
#define MATRIX_ALWAYS_INLINE __attribute__((always_inline)) inline
#endif
#elif defined(__clang__)
#define MATRIX_ALWAYS_INLINE __attribute__((always_inline)) inline
#else
#define MATRIX_ALWAYS_INLINE inline
#endif
#endif
#ifndef MATRIX_INLINE_LAMBDA
#if defined(__clang__) || (defined(__GNUC__) && !defined(__OPTIMIZE__))
#define MATRIX_INLINE_LAMBDA __attribute__((always_inline))
#else
#define MATRIX_INLINE_LAMBDA
#endif
#endif

// Marks the body of the operation that runs through the calls most (the product): optimising,
// g++ inlines everything it calls into it but what is kept out of line, so that the handles'
// pointers are the body's own parameters. Where a caller
// knows a subclass's type, g++ follows them there and devirtualises and inlines its overrides, as
// for a class written by hand (bench/virtual_path.sh); clang gets nothing from it. Define it
// before including the library to override it.
#ifndef MATRIX_FLATTEN
#if defined(__GNUC__) && !defined(__clang__) && defined(__OPTIMIZE__)
#define MATRIX_FLATTEN __attribute__((flatten))
#else
#define MATRIX_FLATTEN
#endif
#endif

// Has the compiler inline every call in a function, where its own estimate would keep a few out
// of line and leave the registers of a short function to be saved around them (the resolution
// of the library's views, strided.h).
#if defined(__GNUC__) || defined(__clang__)
#define MATRIX_DETAIL_FLATTEN __attribute__((flatten))
#else
#define MATRIX_DETAIL_FLATTEN
#endif

// Keeps a function out of line. Define it before including the library to override it.
#ifndef MATRIX_NOINLINE
#if defined(__GNUC__) || defined(__clang__)
#define MATRIX_NOINLINE __attribute__((noinline))
#else
#define MATRIX_NOINLINE
#endif
#endif

// Around the comparisons that are exact by definition (equality, zero, identity): turn off the
// warning about exact floating-point comparison there, and there only, since it warns users' own
// code of comparisons that should have had a tolerance.
#if defined(__GNUC__) || defined(__clang__)
#define MATRIX_DETAIL_EXACT_COMPARISONS_BEGIN \
  _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Wfloat-equal\"")
#define MATRIX_DETAIL_EXACT_COMPARISONS_END _Pragma("GCC diagnostic pop")
#else
#define MATRIX_DETAIL_EXACT_COMPARISONS_BEGIN
#define MATRIX_DETAIL_EXACT_COMPARISONS_END
#endif

// Whether an operation can tell an exact Matrix from a derived class. Without RTTI it cannot,
// and every call goes through the vtable. Define it as 0 or 1 to override the detection (1
// needs RTTI).
#ifndef MATRIX_HAS_RTTI
#if defined(__cpp_rtti) || defined(__GXX_RTTI) || defined(_CPPRTTI)
#define MATRIX_HAS_RTTI 1
#else
#define MATRIX_HAS_RTTI 0
#endif
#endif

// Whether Matrix, its free functions and its views come compiled for the common element types
// (int, unsigned, long, long long, float, double; see detail/instances.h). 1 declares them
// explicitly instantiated elsewhere (extern template), so a translation unit that uses them does
// not compile them, and the program links src/instantiations.cpp, compiled by the same compiler
// and standard library and with RTTI as the program has it or not (CMake: link matrix::instances,
// which also defines this); 0, the default, compiles everything where it is used. Other element
// types are compiled where they are used either way, and translation units of either setting mix
// in one program. Define it as 0 or 1 before including the library to choose.
#ifndef MATRIX_EXTERN_TEMPLATES
#define MATRIX_EXTERN_TEMPLATES 0
#endif
