#!/usr/bin/env bash
# Static analysis: clang-tidy (the repository's .clang-tidy) over the sources of the tests, the
# fuzzer and the workload as the analysis preset compiles them, cppcheck over the headers and
# the workload, then the unit tests and the allocation-failure tests under valgrind.
set -euo pipefail
cd "$(dirname "$0")/.."
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}

build_dir=${MATRIX_ANALYSIS_BUILD_DIR:-build/analysis}
cmake --preset analysis -B "$build_dir" >/dev/null

# Runs clang-tidy over the files of compile_commands.json under DIR, with CHECKS added to the
# repository's.
tidy() { run-clang-tidy -quiet -p "$build_dir" -checks="$2" "^$PWD/$1/"; }

printf '\n=== clang-tidy\n'
# Every check on the workload. The analyzer follows the tests' and the fuzzer's artificial
# shapes (0 x 0, rows of nothing) through virtual calls it cannot see into, and reports uses of
# a zero-sized array and leaks that no run shows; AddressSanitizer, valgrind and the fuzzer
# check those paths by running them. Tests copy matrices on purpose, to test the copy.
tidy workload ''
tidy fuzz '-clang-analyzer-*'
tidy tests '-clang-analyzer-*,-performance-unnecessary-copy-initialization'

printf '\n=== cppcheck\n'
# Headers are named one by one: given a directory, cppcheck only picks up source files.
cppcheck --language=c++ --std=c++17 --enable=warning,performance,portability --error-exitcode=1 \
  --inline-suppr --quiet -I. -I"$build_dir/include" matrix/*.h workload/

printf '\n=== unit tests under valgrind\n'
cmake --build "$build_dir" --target matrix_tests matrix_allocation_tests
valgrind --error-exitcode=1 --leak-check=full --errors-for-leak-kinds=all -q \
  "$build_dir/tests/matrix_tests" --gtest_brief=1
# valgrind would otherwise take over the test's own operator new, which injects the failures.
valgrind --error-exitcode=1 --leak-check=full --errors-for-leak-kinds=all -q \
  --soname-synonyms=somalloc=nouserintercepts "$build_dir/tests/matrix_allocation_tests" \
  --gtest_brief=1
