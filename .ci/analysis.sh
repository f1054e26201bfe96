#!/usr/bin/env bash
# Static analysis of the headers and the workload (clang-tidy with the repository's .clang-tidy,
# cppcheck), then the unit tests and the allocation-failure tests under valgrind.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${MATRIX_ANALYSIS_BUILD_DIR:-build/analysis}
flags=(-std=c++17 -I.)

printf '\n=== clang-tidy\n'
# Explicit instantiation makes every member of the template reach the checks, used or not.
unit=$(mktemp --suffix=.cpp)
trap 'rm -f "$unit"' EXIT
printf '#include <matrix/Matrix.h>\ntemplate class Matrix<int>;\n' >"$unit"
clang-tidy --quiet "$unit" workload/workload_main.cpp -- "${flags[@]}"

printf '\n=== cppcheck\n'
# Headers are named one by one: given a directory, cppcheck only picks up source files.
cppcheck --language=c++ --std=c++17 --enable=warning,performance,portability --error-exitcode=1 \
  --inline-suppr --quiet -I. matrix/*.h workload/

printf '\n=== unit tests under valgrind\n'
cmake -S . -B "$build_dir" -G "Unix Makefiles" -DCMAKE_CXX_COMPILER=g++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMATRIX_WERROR=ON >/dev/null
cmake --build "$build_dir" --target matrix_tests matrix_allocation_tests -j 8
valgrind --error-exitcode=1 --leak-check=full --errors-for-leak-kinds=all -q \
  "$build_dir/tests/matrix_tests" --gtest_brief=1
# valgrind would otherwise take over the test's own operator new, which injects the failures.
valgrind --error-exitcode=1 --leak-check=full --errors-for-leak-kinds=all -q \
  --soname-synonyms=somalloc=nouserintercepts "$build_dir/tests/matrix_allocation_tests" \
  --gtest_brief=1
