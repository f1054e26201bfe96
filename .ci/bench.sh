#!/usr/bin/env bash
# The benchmarks, the plot and the whole-process comparison, each run once and briefly so that
# none of them can rot: the users' builds (plain g++ and clang++, -O2 and -O3 -march=native)
# beside the release build, the views against strided loops, the virtual path against itself at
# HEAD, large matrices against raw arrays and under glibc's malloc settings, and -O0 -g builds
# against plain loops, with stepping in them under gdb.
# Figures are printed, never checked: CI machines are too noisy for that.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${MATRIX_BENCH_BUILD_DIR:-build/release}
[[ -x $build/bin/matrix_bench ]] || cmake --workflow --preset release  # what .ci/run has built
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

bench/user_builds.sh --quick --preset "$build" --out "$out" --plot "$out/results.png"
[[ -s $out/results.png ]]
bench/views.sh --calls 1 --out "$out/views"
bench/virtual_path.sh --flags "-std=c++17 -O2" --out "$out/virtual-path" HEAD
bench/large_matrices.sh --quick --out "$out/large-matrices"
bench/debug_builds.sh --pairs 10 --out "$out/debug-builds"
bench/debug_stepping.sh --out "$out/debug-stepping"
