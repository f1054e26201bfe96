#!/usr/bin/env bash
# Instructions of each operation on the library's views of exact matrices at n = 10 and 100
# (LibraryViews/* of bench/matrix_bench.cpp) against the same loops over strided raw arrays
# (ReferenceStrided/*, bench/reference_matrix.h), with g++ and clang++ built the way a user types
# it. Callgrind counts only the measured call, in one run with 1 call and one with 1 + K calls;
# the difference over K is one call, without the setup and without what only the first call pays
# (the dynamic linker binding the functions it calls).
#
# The reference's loops take their steps and the operation's arguments as values known only at
# run time, as the library's do. The last two columns are a second build of the reference in
# which the compiler sees them (-DMATRIX_BENCH_REFERENCE_CONSTANTS), and folds a step of 1 and
# literal arguments into the loops. At n = 10 the table shows mostly what a call costs before its
# loops (recognising and resolving the views), at n = 100 mostly what its loops cost.
#
#   bench/views.sh [--n "N ..."] [--flags FLAGS] [--calls K] [--jobs N] [--out DIR]
#     --n "N ..."    the sizes, one table each (default "10 100"; each must be an Arg of the
#                    view benchmarks)
#     --flags FLAGS  what the compilers get besides the compiler (default "-std=c++17 -O2")
#     --calls K      calls counted beyond the first (default 10)
#     --jobs N       callgrind runs at once (default: one per core)
#     --out DIR      builds and counts (default build/views)
set -euo pipefail
cd "$(dirname "$0")/.."

sizes="10 100"
flags="-std=c++17 -O2"
calls=10
parallel=$(nproc)
out=build/views
while (($#)); do
  case "$1" in
    --n) sizes="$2"; shift 2 ;;
    --flags) flags="$2"; shift 2 ;;
    --calls) calls="$2"; shift 2 ;;
    --jobs) parallel="$2"; shift 2 ;;
    --out) out="$2"; shift 2 ;;
    *) echo "unknown argument $1 (see the top of $0)" >&2; exit 2 ;;
  esac
done
command -v valgrind >/dev/null ||
  { echo "valgrind is needed (apt-get install valgrind)" >&2; exit 2; }
((calls >= 1)) || { echo "--calls must be at least 1" >&2; exit 2; }
read -ra sizes <<<"$sizes"
((${#sizes[@]})) || { echo "--n needs at least one size" >&2; exit 2; }

compilers=(g++ clang++)
rm -rf "${out:?}"
mkdir -p "$out"

printf '=== building\n'
for cxx in "${compilers[@]}"; do
  dir="$out/$cxx"
  mkdir -p "$dir"
  common="$cxx $flags -I. bench/matrix_bench.cpp -lbenchmark"
  printf '%s\n' "$common -o $dir/matrix_bench" \
    "$common -DMATRIX_BENCH_REFERENCE_CONSTANTS -o $dir/constants" >"$dir/commands"
  cat "$dir/commands"
  while read -r line; do
    # shellcheck disable=SC2086  # a command line as typed; the paths in it hold no blanks
    $line &
  done <"$dir/commands"
done
wait

# Instructions of the measured calls of one run into RESULT, and the calls it made into
# RESULT.calls (the iterations of its repetitions, one call each):
#   count RESULT PROGRAM RUN REPETITIONS
count() {
  local result="$1" program="$2" run="$3" repetitions="$4"
  valgrind --tool=callgrind --callgrind-out-file="$result.callgrind" --log-file="$result.log" \
    --collect-atstart=no --toggle-collect='*measured*' "$program" --benchmark_filter="^$run\$" \
    --benchmark_min_time=0 --benchmark_repetitions="$repetitions" \
    --benchmark_out="$result.json" --benchmark_out_format=json >/dev/null 2>"$result.err" ||
    { echo "callgrind failed on $program $run: see $result.log" >&2; return 1; }
  sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$result.log" >"$result"
  awk '/"run_type": "iteration"/ { each = 1 } /"run_type": "aggregate"/ { each = 0 }
       /"iterations":/ && each { sum += $2 } END { print sum + 0 }' "$result.json" >"$result.calls"
}

# Runs a command in the background once fewer than --jobs are running.
spawn() {
  while (($(jobs -rp | wc -l) >= parallel)); do wait -n; done
  "$@" &
}

printf '\n=== instructions (callgrind)\n'
operations=()
while read -r run; do
  operation="${run#LibraryViews/}"
  operations+=("${operation%/*}")
done < <("$out/g++/matrix_bench" --benchmark_list_tests \
  --benchmark_filter="^LibraryViews/.*/${sizes[0]}\$")
# Count file name|program|side, for each operation.
measured=("library|matrix_bench|LibraryViews" "reference|matrix_bench|ReferenceStrided"
  "constants|constants|ReferenceStrided")
for n in "${sizes[@]}"; do
  runs=$("$out/g++/matrix_bench" --benchmark_list_tests --benchmark_filter="^LibraryViews/.*/$n\$")
  [[ -n $runs ]] ||
    { echo "no view benchmark runs at n = $n (see bench/matrix_bench.cpp)" >&2; exit 2; }
done
for cxx in "${compilers[@]}"; do
  for operation in "${operations[@]}"; do
    for n in "${sizes[@]}"; do
      for entry in "${measured[@]}"; do
        IFS='|' read -r name program side <<<"$entry"
        for repetitions in 1 $((calls + 1)); do
          spawn count "$out/$cxx/$name.$operation.$n.$repetitions" "$out/$cxx/$program" \
            "$side/$operation/$n" "$repetitions"
        done
      done
    done
  done
done
wait

# Instructions of one call: the run of 1 + K calls less the run of 1, over K.
per_call() {
  local prefix="$1" once more
  once=$(<"$prefix.1")
  more=$(<"$prefix.$((calls + 1))")
  if [[ -z $once || -z $more || $(<"$prefix.1.calls") != 1 ||
    $(<"$prefix.$((calls + 1)).calls") != $((calls + 1)) ]]; then
    echo "unexpected count or calls in $prefix.*" >&2
    exit 1
  fi
  echo $(((more - once) / calls))
}

for n in "${sizes[@]}"; do
  printf '\n=== results: instructions of one call at n = %s, %s\n\n' "$n" "$flags"
  echo "| operation | compiler | library | reference | ratio | reference, constants seen | ratio |"
  echo "|---|---|---:|---:|---:|---:|---:|"
  for operation in "${operations[@]}"; do
    for cxx in "${compilers[@]}"; do
      library=$(per_call "$out/$cxx/library.$operation.$n")
      reference=$(per_call "$out/$cxx/reference.$operation.$n")
      constants=$(per_call "$out/$cxx/constants.$operation.$n")
      awk -v op="$operation" -v cxx="$cxx $("$cxx" -dumpversion)" -v l="$library" \
        -v r="$reference" -v c="$constants" 'BEGIN {
          printf "| %s | %s | %.0f | %.0f | %.2f | %.0f | %.2f |\n", op, cxx, l, r, l / r, c, l / c
        }'
    done
  done
done
