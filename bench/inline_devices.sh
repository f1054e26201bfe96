#!/usr/bin/env bash
# What the forcing attributes buy, build by build: instructions (callgrind) of the workload on
# exact matrices, of the workload on a subclass that only forwards to Matrix (the virtual path),
# and of one scalar add and one m - 3 on 200 x 200 matrices, with the attributes as shipped,
# with neither, and with each alone.
#
#   bench/inline_devices.sh [--flags FLAGS] [--out DIR]
#     --flags FLAGS  only g++ and clang++ with FLAGS (for example "-std=c++17 -O2")
#     --out DIR      builds and callgrind files (default build/inline-devices)
set -euo pipefail
cd "$(dirname "$0")/.."

# valgrind runs no AVX-512, so on a machine that has it -march=native cannot be counted:
# x86-64-v3 (AVX2) stands in for it.
builds=("g++|-std=c++17 -O2" "clang++|-std=c++17 -O2" "g++|-std=c++17 -O3 -march=x86-64-v3"
  "clang++|-std=c++17 -O3 -march=x86-64-v3")
out=build/inline-devices
while (($#)); do
  case "$1" in
    --flags) builds=("g++|$2" "clang++|$2"); shift 2 ;;
    --out) out="$2"; shift 2 ;;
    *) echo "unknown argument $1 (see the top of $0)" >&2; exit 2 ;;
  esac
done
command -v valgrind >/dev/null || { echo "valgrind is needed" >&2; exit 2; }
mkdir -p "$out"

variants=("as shipped|" "neither|-DMATRIX_ALWAYS_INLINE=inline -DMATRIX_INLINE_LAMBDA="
  "frames only|-DMATRIX_INLINE_LAMBDA=" "lambdas only|-DMATRIX_ALWAYS_INLINE=inline")

# Instructions of one run of PROGRAM ARGS...
instructions() {
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 |
    sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}
# Instructions of one OPERATION of PROBE: ten runs less none, divided by ten.
per_operation() {
  local ten none
  ten=$(instructions "$1" "$2" 10)
  none=$(instructions "$1" "$2" 0)
  echo $(((ten - none) / 10))
}

printf '%-38s %-13s %14s %14s %12s %12s\n' build attributes workload forwarding "m.add(3)" "m-3"
for build in "${builds[@]}"; do
  IFS='|' read -r compiler flags <<<"$build"
  for variant in "${variants[@]}"; do
    IFS='|' read -r name defines <<<"$variant"
    tag=$(echo "$compiler $flags $name" | tr -c 'A-Za-z0-9' '_')
    # shellcheck disable=SC2086 # flags and defines are lists of words
    "$compiler" $flags $defines -I. -Ibuild/include workload/workload_main.cpp -o "$out/$tag-workload"
    # shellcheck disable=SC2086
    "$compiler" $flags $defines -I. bench/probe_main.cpp -o "$out/$tag-probe"
    printf '%-38s %-13s %14s %14s %12s %12s\n' "$compiler $flags" "$name" \
      "$(instructions "$out/$tag-workload")" \
      "$(instructions "$out/$tag-probe" forwarding-workload 0)" \
      "$(per_operation "$out/$tag-probe" "m.add(3)")" "$(per_operation "$out/$tag-probe" "m-3")"
  done
done
