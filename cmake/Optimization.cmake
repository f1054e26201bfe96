# Whole-program optimisation for the project's own programs (the workload, the benchmarks and
# the tests link matrix_optimization). Never linked by the exported library: binding a virtual
# call to its one implementation is only sound while every class derived from Matrix is linked
# into the same LTO unit, which a user's build cannot promise.
#
# Off by default: since operations on exact matrices call Matrix's own functions directly, the
# workload built with plain clang++ -O3 counts 377 M instructions (callgrind) against 404 M with
# these flags, so they no longer pay for the risk they carry. They stay here to compare.
option(MATRIX_WHOLE_PROGRAM "Build the project's own programs with whole-program optimisation" OFF)

add_library(matrix_optimization INTERFACE)

# Unoptimised and sanitizer builds are for finding faults; LTO would only slow them down. g++
# devirtualises only speculatively, a guarded call each, and with LTO (with or without
# -fwhole-program) it measured no faster than -O3 alone, so it gets the build type's flags.
if(NOT MATRIX_WHOLE_PROGRAM OR MATRIX_SANITIZE)
  return()
endif()
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(STATUS "matrix: whole-program optimisation is off: it needs clang++ and ld.lld")
  return()
endif()

# -fwhole-program-vtables lets ThinLTO bind the calls through Matrix<int> to its one
# implementation and inline get and set. It acts on classes of hidden LTO visibility, which
# -fvisibility=hidden gives every class without a visibility of its own; GoogleTest and Google
# Benchmark declare their public classes with default visibility (GTEST_API_, BENCHMARK_EXPORT),
# so the hierarchies that reach into those non-LTO libraries are left alone.
set(compile_flags -flto=thin -fwhole-program-vtables -fvisibility=hidden
                  -fvisibility-inlines-hidden)
set(link_flags -flto=thin -fwhole-program-vtables -fuse-ld=lld)
# Runtime unrolling of loops that can throw (the bounds checks of get and set): the inner loop
# of multiply is otherwise left rolled. It is an option of the LTO back end, which is where
# ThinLTO generates code, and an internal one, so it is checked on its own.
set(unroll_flag "LINKER:-mllvm,-unroll-runtime-multi-exit")

include(CheckCXXSourceCompiles)
# A derived class and a virtual call, so the checks exercise what the flags are for.
set(probe [[
struct B { virtual ~B() = default; virtual int f() const { return 1; } };
struct D : B { int f() const override { return 2; } };
int call(const B& b) { return b.f(); }
int main() { D d; return call(d) - 2; }
]])
list(JOIN compile_flags " " CMAKE_REQUIRED_FLAGS)
set(CMAKE_REQUIRED_LINK_OPTIONS ${link_flags})
check_cxx_source_compiles("${probe}" MATRIX_HAS_WHOLE_PROGRAM_FLAGS)
list(APPEND CMAKE_REQUIRED_LINK_OPTIONS "-Wl,-mllvm,-unroll-runtime-multi-exit")
check_cxx_source_compiles("${probe}" MATRIX_HAS_MULTI_EXIT_UNROLLING)
unset(CMAKE_REQUIRED_FLAGS)
unset(CMAKE_REQUIRED_LINK_OPTIONS)

if(MATRIX_HAS_WHOLE_PROGRAM_FLAGS)
  if(MATRIX_HAS_MULTI_EXIT_UNROLLING)
    list(APPEND link_flags "${unroll_flag}")
  endif()
  set(optimized "$<NOT:$<CONFIG:Debug>>")
  target_compile_options(matrix_optimization INTERFACE "$<${optimized}:${compile_flags}>")
  target_link_options(matrix_optimization INTERFACE "$<${optimized}:${link_flags}>")
else()
  message(STATUS "matrix: no ThinLTO with lld here, building without whole-program flags")
endif()
