#!/usr/bin/env bash
# The workload and the per-operation benchmarks as users build them, with a plain command line
# and none of this project's flags: g++ and clang++ at -O2 and at -O3 -march=native, beside the
# release preset; each against the raw-array reference built the same way. Instructions counted
# by callgrind are the stable figure; wall time and peak memory (bench/compare.sh) and the
# benchmarks' times stand beside them, and move by a quarter or more on this kind of machine with
# where a hot loop lands relative to a 64-byte line.
#
#   bench/user_builds.sh [--quick] [--flags FLAGS] [--preset DIR] [--out DIR] [--plot PNG]
#     --quick        fewer pairs and shorter benchmarks (CI)
#     --flags FLAGS  only g++ and clang++ with FLAGS besides the compiler (for example
#                    "-std=c++17 -O2 -fno-rtti")
#     --preset DIR   measure this build of the release preset instead of configuring one
#                    (it must hold bin/test, bin/reference and bin/matrix_bench)
#     --out DIR      builds and results (default build/user-builds)
#     --plot PNG     also draw the builds side by side (bench/plot.py)
set -euo pipefail
cd "$(dirname "$0")/.."

quick=false
# name|compiler|flags, in the order of the tables
user_builds=("gcc-O2|g++|-std=c++17 -O2" "clang-O2|clang++|-std=c++17 -O2"
  "gcc-O3-native|g++|-std=c++17 -O3 -march=native"
  "clang-O3-native|clang++|-std=c++17 -O3 -march=native")
preset=""
out=build/user-builds
plot=""
while (($#)); do
  case "$1" in
    --quick) quick=true; shift ;;
    --flags) user_builds=("gcc|g++|$2" "clang|clang++|$2"); shift 2 ;;
    --preset) preset="$2"; shift 2 ;;
    --out) out="$2"; shift 2 ;;
    --plot) plot="$2"; shift 2 ;;
    *) echo "unknown argument $1 (see the top of $0)" >&2; exit 2 ;;
  esac
done
for tool in valgrind hyperfine /usr/bin/time python3; do
  command -v "$tool" >/dev/null ||
    { echo "$tool is needed (apt-get install valgrind hyperfine time)" >&2; exit 2; }
done
# valgrind runs no AVX-512: where the processor has it, -march=native leaves it out, so that
# callgrind can count the build, which is otherwise the one the user types.
if grep -qw avx512f /proc/cpuinfo 2>/dev/null; then
  for k in "${!user_builds[@]}"; do
    if [[ ${user_builds[$k]} == *-march=native* ]]; then
      user_builds[$k]="${user_builds[$k]} -mno-avx512f"
      echo "note: ${user_builds[$k]#*|*|}: AVX-512 left out, which valgrind cannot run" >&2
    fi
  done
fi
if $quick; then
  pairs=10 bench_flags=(--benchmark_min_time=0.01)
else
  pairs=21 bench_flags=(--benchmark_min_time=0.1 --benchmark_repetitions=3)
fi

# Only what this script writes goes; a configured preset build stays for the next run.
for entry in "${user_builds[@]}"; do rm -rf "${out:?}/${entry%%|*}" "$out/${entry%%|*}.json"; done
rm -rf "$out/counts"
rm -f "$out"/{builds.tsv,wall.tsv,preset-commands,preset.json}
mkdir -p "$out/counts"
builds=()           # in the order of the tables
declare -A dir_of   # build -> the directory whose bin/ holds test, reference and matrix_bench
declare -A label_of

# A user's build: the compiler command lines as typed, kept in <dir>/commands.
user_build() {
  local cxx="$1" flags="$2" dir="$3" line
  mkdir -p "$dir/bin"
  local common="$cxx $flags -I."
  printf '%s\n' "$common workload/workload_main.cpp -o $dir/bin/test" \
    "$common bench/reference_main.cpp -o $dir/bin/reference" \
    "$common bench/matrix_bench.cpp -o $dir/bin/matrix_bench -lbenchmark" >"$dir/commands"
  while read -r line; do
    # shellcheck disable=SC2086  # a command line as typed; the paths in it hold no blanks
    $line &
  done <"$dir/commands"
  wait
}

# The release build's compile and link lines, as its build system runs them.
preset_commands() {
  local dir="$1"
  bench/preset_commands.py "$dir/compile_commands.json"
  if [[ -f $dir/build.ninja ]]; then
    ninja -C "$dir" -t commands matrix_workload | tail -n 1
  elif [[ -f $dir/workload/CMakeFiles/matrix_workload.dir/link.txt ]]; then
    cat "$dir/workload/CMakeFiles/matrix_workload.dir/link.txt"
  fi
}

printf '=== building\n'
for entry in "${user_builds[@]}"; do
  IFS='|' read -r name cxx flags <<<"$entry"
  builds+=("$name")
  dir_of[$name]="$out/$name"
  label_of[$name]="$cxx $("$cxx" -dumpversion) $flags"
  user_build "$cxx" "$flags" "$out/$name" &
done
if [[ -z $preset ]]; then
  preset="$out/preset"
  # The release preset as it stands, only without the tests.
  cmake --preset release -B "$preset" -DMATRIX_BUILD_TESTS=OFF -DMATRIX_BUILD_EXAMPLES=OFF \
    -DMATRIX_INSTALL=OFF -DMATRIX_BUILD_BENCHMARKS=ON >/dev/null
  cmake --build "$preset" --target matrix_workload matrix_reference matrix_bench >/dev/null
fi
wait
builds+=(preset)
dir_of[preset]="$preset"
preset_commands "$preset" >"$out/preset-commands"
compiler=$(head -n 1 "$out/preset-commands" | cut -d ' ' -f 1)
label_of[preset]="release preset, $preset ($(basename "$compiler") $("$compiler" -dumpversion))"
for name in "${builds[@]}"; do
  for program in test reference matrix_bench; do
    [[ -x ${dir_of[$name]}/bin/$program ]] ||
      { echo "${dir_of[$name]} has no bin/$program" >&2; exit 2; }
  done
  printf '%s\t%s\t%s\n' "$name" "${label_of[$name]}" "${dir_of[$name]}" >>"$out/builds.tsv"
done
for entry in "${user_builds[@]}"; do
  name="${entry%%|*}"
  sed "s/^/$name: /" "$out/$name/commands"
done
sed 's/^/release preset: /' "$out/preset-commands"

# Instructions of one run as callgrind counts them ("Collected : N" in its log) into RESULT:
#   count RESULT [callgrind options] -- PROGRAM [arguments]
count() {
  local result="$1" options=()
  shift
  while [[ $1 != -- ]]; do options+=("$1"); shift; done
  shift
  valgrind --tool=callgrind --callgrind-out-file="$result.callgrind" --log-file="$result.log" \
    "${options[@]}" "$@" >/dev/null
  sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$result.log" >"$result"
}

# Runs a command in the background once fewer than one per core are running.
spawn() {
  while (($(jobs -rp | wc -l) >= $(nproc))); do wait -n; done
  "$@" &
}

# The counts do not depend on what else the machine runs, so they run side by side.
printf '\n=== instructions (callgrind), every build at once\n'
for name in "${builds[@]}"; do
  bin="${dir_of[$name]}/bin"
  spawn count "$out/counts/$name.test" -- "$bin/test"
  spawn count "$out/counts/$name.reference" -- "$bin/reference"
  # One call of each operation at n = 100, of assignment at n = 256 too and of the element-wise
  # functions at n = 200 too, as its benchmark makes it (the function measured).
  for run in $("$bin/matrix_bench" --benchmark_list_tests \
    --benchmark_filter='^(Library|Reference)/(.*/100|Assign/256|(Transform|ForEach)/200)$'); do
    result="$out/counts/$name.${run//\//.}"
    spawn count "$result" --collect-atstart=no --toggle-collect='*measured*' -- \
      "$bin/matrix_bench" --benchmark_filter="^$run\$" --benchmark_min_time=0 \
      --benchmark_out="$result.json" --benchmark_out_format=json
  done
done
wait

printf '\n=== wall time and peak memory, one build after another\n'
dirs=()
for name in "${builds[@]}"; do dirs+=("${dir_of[$name]}"); done
bench/compare.sh --pairs "$pairs" --summary "$out/wall.tsv" "${dirs[@]}"

printf '\n=== per-operation benchmarks, one build after another\n'
for name in "${builds[@]}"; do
  # The console table would only repeat the JSON file; the context goes to a log.
  "${dir_of[$name]}/bin/matrix_bench" "${bench_flags[@]}" --benchmark_out="$out/$name.json" \
    --benchmark_out_format=json >/dev/null 2>"$out/$name.log" || { cat "$out/$name.log"; exit 1; }
  echo "$name: $out/$name.json"
done

printf '\n=== results\n'
bench/user_builds_tables.py "$out"

if [[ -n $plot ]]; then
  plot_args=()
  for name in "${builds[@]}"; do
    label="${label_of[$name]%%,*}"
    plot_args+=("${label/-std=c++17 /}=$out/$name.json")
  done
  bench/plot.py "${plot_args[@]}" "$plot"
  echo "plot: $plot"
fi
