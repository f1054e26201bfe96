#!/usr/bin/env bash
# The benchmarks, the plot and the whole-process comparison, each run once and briefly on the
# release build so that none of them can rot. Timings are printed, never checked: CI machines
# are too noisy for that.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${MATRIX_BENCH_BUILD_DIR:-build/release}
[[ -x $build/bin/matrix_bench ]] || cmake --workflow --preset release  # what .ci/run has built
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

printf '\n=== benchmarks, short mode\n'
"$build/bin/matrix_bench" --benchmark_min_time=0.01 --benchmark_out="$out/bench.json" \
  --benchmark_out_format=json

printf '\n=== plot\n'
bench/plot.py "$out/bench.json" "$out/results.png"
[[ -s $out/results.png ]]

printf '\n=== workload against the reference\n'
bench/compare.sh --pairs 10 "$build"
