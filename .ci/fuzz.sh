#!/usr/bin/env bash
# Builds the differential fuzzer with clang++, replays the committed corpus, then fuzzes for a
# bounded time. New inputs go to a temporary directory, so the committed corpus only changes by
# hand. Longer runs: FUZZ_SECONDS=600 .ci/fuzz.sh
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${MATRIX_FUZZ_BUILD_DIR:-build/fuzz}
seconds=${FUZZ_SECONDS:-60}

printf '\n=== fuzzer: build\n'
cmake --preset fuzz -B "$build_dir" >/dev/null
cmake --build "$build_dir" --target matrix_fuzzer
fuzzer=$build_dir/fuzz/matrix_fuzzer

artifacts=$build_dir/artifacts
mkdir -p "$artifacts"
# The largest matrix the fuzzer builds is tiny, so any big allocation is a fault; a slow input
# is one too.
limits=(-rss_limit_mb=2048 -malloc_limit_mb=64 -timeout=10 "-artifact_prefix=$artifacts/")

printf '\n=== fuzzer: replay fuzz/corpus\n'
"$fuzzer" "${limits[@]}" fuzz/corpus/*

printf '\n=== fuzzer: %s s from fuzz/corpus\n' "$seconds"
scratch=$(mktemp -d)
log=$(mktemp)
trap 'rm -rf "$scratch" "$log"' EXIT
# A line per new input would bury the result: the whole log is shown only on failure.
if ! "$fuzzer" "${limits[@]}" -max_total_time="$seconds" -print_final_stats=1 "$scratch" \
  fuzz/corpus >"$log" 2>&1; then
  cat "$log"
  exit 1
fi
tail -n 12 "$log"
printf 'new inputs found (discarded with the temporary directory): %s\n' \
  "$(find "$scratch" -type f | wc -l)"
