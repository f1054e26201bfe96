# Whole-program optimisation for the project's own programs (the workload, the benchmarks and
# the tests link matrix_optimization). Never linked by the exported library: binding a virtual
# call to its one implementation is only sound while every class derived from Matrix is linked
# into the same LTO unit, which a user's build cannot promise.
option(MATRIX_WHOLE_PROGRAM "Build the project's own programs with whole-program optimisation" ON)

add_library(matrix_optimization INTERFACE)

# Unoptimised and sanitizer builds are for finding faults; LTO would only slow them down.
if(NOT MATRIX_WHOLE_PROGRAM OR MATRIX_SANITIZE)
  return()
endif()
set(optimized "$<NOT:$<CONFIG:Debug>>")

include(CheckCXXSourceCompiles)
# A derived class and a virtual call, so the check exercises what the flags are for.
set(probe "struct B { virtual ~B() = default; virtual int f() const { return 1; } };
struct D : B { int f() const override { return 2; } };
int call(const B& b) { return b.f(); }
int main() { D d; return call(d) - 2; }")

if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  # -fwhole-program-vtables lets ThinLTO bind calls through Matrix<int> to its one
  # implementation, then inline get and set; it needs hidden LTO visibility, which is what
  # -fvisibility=hidden gives classes without a visibility attribute of their own. GoogleTest's
  # and Google Benchmark's public classes carry default visibility, so their hierarchies, which
  # have members in the non-LTO system libraries, are left alone.
  set(compile_flags -flto=thin -fwhole-program-vtables -fvisibility=hidden
                    -fvisibility-inlines-hidden)
  # Runtime unrolling of loops that can throw (the bounds checks of get and set): the inner loop
  # of multiply is otherwise left rolled. The option belongs to the LTO back end, which is where
  # ThinLTO generates code.
  set(link_flags -flto=thin -fwhole-program-vtables -fuse-ld=lld
                 "LINKER:-mllvm,-unroll-runtime-multi-exit")
elseif(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # GCC devirtualises only speculatively, a guarded call each; LTO lets it do so across the
  # whole program.
  set(compile_flags -flto=auto)
  set(link_flags -flto=auto)
else()
  return()
endif()

set(CMAKE_REQUIRED_FLAGS "${compile_flags}")
list(JOIN CMAKE_REQUIRED_FLAGS " " CMAKE_REQUIRED_FLAGS)
string(REPLACE "LINKER:" "-Wl," required_link_flags "${link_flags}")
set(CMAKE_REQUIRED_LINK_OPTIONS ${required_link_flags})
check_cxx_source_compiles("${probe}" MATRIX_HAS_WHOLE_PROGRAM_FLAGS)
unset(CMAKE_REQUIRED_FLAGS)
unset(CMAKE_REQUIRED_LINK_OPTIONS)

if(MATRIX_HAS_WHOLE_PROGRAM_FLAGS)
  target_compile_options(matrix_optimization INTERFACE "$<${optimized}:${compile_flags}>")
  target_link_options(matrix_optimization INTERFACE "$<${optimized}:${link_flags}>")
else()
  message(STATUS "matrix: whole-program flags not supported here, building without them")
endif()
