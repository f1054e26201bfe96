#!/usr/bin/env bash
# The workload in a debug build: instructions (callgrind) and wall time of the workload program
# built with g++ and clang++ at -O0 -g, against the same steps written as plain loops on raw
# arrays (bench/reference_inline.cpp) built the same way, with the plain -O2 builds beside them,
# so that what helps a debug build shows what it does to an optimised one. The program of
# bench/reference_matrix.h is counted too: it makes calls per element at -O0 and none at -O2.
#
#   bench/debug_builds.sh [--pairs N] [--flags FLAGS] [--out DIR]
#     --pairs N      alternating runs of workload and reference for the wall-time medians
#                    (default 11, at least 10)
#     --flags FLAGS  only g++ and clang++ with FLAGS (for example "-std=c++17 -O0 -g")
#     --out DIR      builds and results (default build/debug-builds)
set -euo pipefail
cd "$(dirname "$0")/.."

pairs=11
# name|compiler|flags, in the order of the table
builds=("gcc-O0-g|g++|-std=c++17 -O0 -g" "clang-O0-g|clang++|-std=c++17 -O0 -g"
  "gcc-O2|g++|-std=c++17 -O2" "clang-O2|clang++|-std=c++17 -O2")
out=build/debug-builds
while (($#)); do
  case "$1" in
    --pairs) pairs="$2"; shift 2 ;;
    --flags) builds=("gcc|g++|$2" "clang|clang++|$2"); shift 2 ;;
    --out) out="$2"; shift 2 ;;
    *) echo "unknown argument $1 (see the top of $0)" >&2; exit 2 ;;
  esac
done
for tool in valgrind hyperfine /usr/bin/time python3; do
  command -v "$tool" >/dev/null ||
    { echo "$tool is needed (apt-get install valgrind hyperfine time)" >&2; exit 2; }
done
rm -rf "${out:?}"
mkdir -p "$out"

# Instructions of one run of PROGRAM, as callgrind counts them, into RESULT.
count() {
  valgrind --tool=callgrind --callgrind-out-file="$1.callgrind" --log-file="$1.log" "$2" >/dev/null
  sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$1.log" >"$1"
}

# At most six jobs at a time.
spawn() {
  while (($(jobs -rp | wc -l) >= 6)); do wait -n; done
  "$@" &
}

printf '=== building\n'
dirs=()
for entry in "${builds[@]}"; do
  IFS='|' read -r name cxx flags <<<"$entry"
  dir="$out/$name"
  dirs+=("$dir")
  mkdir -p "$dir/bin"
  # bin/test and bin/reference, as bench/compare.sh expects them.
  printf '%s\n' "$cxx $flags -I. workload/workload_main.cpp -o $dir/bin/test" \
    "$cxx $flags bench/reference_inline.cpp -o $dir/bin/reference" \
    "$cxx $flags bench/reference_main.cpp -o $dir/bin/reference-matrix" >"$dir/commands"
  sed "s/^/$name: /" "$dir/commands"
  while read -r line; do
    # shellcheck disable=SC2086  # a command line as typed; the paths in it hold no blanks
    spawn $line
  done <"$dir/commands"
done
wait

printf '\n=== instructions (callgrind)\n'
for dir in "${dirs[@]}"; do
  for program in test reference reference-matrix; do spawn count "$dir/$program" "$dir/bin/$program"; done
done
wait

printf '\n=== wall time, one build after another\n'
bench/compare.sh --pairs "$pairs" --summary "$out/wall.tsv" "${dirs[@]}" >"$out/wall.log"
echo "$out/wall.log"

printf '\n=== results: workload against the raw loops (reference_inline.cpp) and reference_matrix.h\n'
printf '%-40s %14s %14s %6s %14s %6s %10s %10s %6s\n' build workload "raw loops" ratio \
  "ref._matrix.h" ratio "wall (ms)" "raw (ms)" ratio
for entry in "${builds[@]}"; do
  IFS='|' read -r name cxx flags <<<"$entry"
  dir="$out/$name"
  IFS=$'\t' read -r _ wall_test wall_reference wall_ratio _ <<<"$(grep -F "$dir"$'\t' "$out/wall.tsv")"
  python3 - "$cxx $("$cxx" -dumpversion) $flags" "$(cat "$dir/test")" "$(cat "$dir/reference")" \
    "$(cat "$dir/reference-matrix")" "$wall_test" "$wall_reference" "$wall_ratio" <<'EOF'
import sys
label, test, raw, matrix, wall_test, wall_raw, wall_ratio = sys.argv[1:]
test, raw, matrix = int(test), int(raw), int(matrix)
print(f"{label:<40} {test / 1e6:12.0f} M {raw / 1e6:12.0f} M {test / raw:6.2f} {matrix / 1e6:12.0f} M"
      f" {test / matrix:6.2f} {float(wall_test):10.1f} {float(wall_raw):10.1f} {float(wall_ratio):6.2f}")
EOF
done
