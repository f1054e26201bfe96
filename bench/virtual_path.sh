#!/usr/bin/env bash
# What the virtual path costs now against another commit: the workload of a user's subclass
# (bench/forwarding_workload.cpp, every matrix a subclass that only forwards to Matrix) and, beside
# it, the workload program of exact matrices, each built with this tree's library and with REV's,
# the same compiler and flags, as users type them. Instructions counted by callgrind. Beside them,
# the floor: the same workload on a hand-written class with a virtual interface
# (bench/handwritten_workload.cpp), the ratio subclass / hand-written per build, and the calls
# both programs make on their own matrices, counted by builds with MATRIX_BENCH_COUNT_CALLS.
#
# A second floor beside it: the hand-written program built with MATRIX_BENCH_SECOND_CLASS, which
# adds a second class overriding the same functions, never run, so that the calls stay the same.
# Where a program holds one implementation of a virtual function only, g++ turns each call of it
# into a test of the target and the inlined body; a program using the library always holds two,
# Matrix<int>'s and the subclass's, so the second floor is the one a user's program can reach.
# Counted apart from it, the first floor shows what that one implementation buys.
#
#   bench/virtual_path.sh [--flags FLAGS] [--jobs N] [--out DIR] [REV]
#     REV            the commit to compare with, for example the one before a change; without
#                    it only this tree and the floor
#     --flags FLAGS  only g++ and clang++ with FLAGS besides the compiler (default: both at
#                    "-std=c++17 -O2" and at "-std=c++17 -O3 -march=x86-64-v3")
#     --jobs N       callgrind runs at once (default: one per core)
#     --out DIR      trees, builds and counts (default build/virtual-path)
set -euo pipefail
cd "$(dirname "$0")/.."

# name|compiler|flags, in the order of the table
builds=("gcc-O2|g++|-std=c++17 -O2" "clang-O2|clang++|-std=c++17 -O2"
  "gcc-O3-v3|g++|-std=c++17 -O3 -march=x86-64-v3"
  "clang-O3-v3|clang++|-std=c++17 -O3 -march=x86-64-v3")
parallel=$(nproc)
out=build/virtual-path
revision=""
while (($#)); do
  case "$1" in
    --flags) builds=("gcc|g++|$2" "clang|clang++|$2"); shift 2 ;;
    --jobs) parallel="$2"; shift 2 ;;
    --out) out="$2"; shift 2 ;;
    -*) echo "unknown argument $1 (see the top of $0)" >&2; exit 2 ;;
    *) revision="$1"; shift ;;
  esac
done
command -v valgrind >/dev/null ||
  { echo "valgrind is needed (apt-get install valgrind)" >&2; exit 2; }
trees=(current)
commit=""
[[ -z $revision ]] || { commit=$(git rev-parse --short "$revision^{commit}"); trees+=(earlier); }

rm -rf "${out:?}"
mkdir -p "$out/earlier"
if [[ -n $commit ]]; then
# REV's library, test doubles and workload; the subclass's workload is this tree's in both builds.
# An earlier commit may keep the doubles in tests/support/; they go to support/ all the same.
doubles=support
git cat-file -e "$commit:support" 2>/dev/null || doubles=tests/support
git archive "$commit" matrix "$doubles" workload | tar -x -C "$out/earlier"
[[ $doubles == support ]] ||
  { mv "$out/earlier/tests/support" "$out/earlier/support" && rmdir "$out/earlier/tests"; }
fi
declare -A root_of=([current]=. [earlier]="$out/earlier")

printf '=== building (current: this tree; earlier: %s)\n' "${commit:-none}"
for entry in "${builds[@]}"; do
  IFS='|' read -r name cxx flags <<<"$entry"
  dir="$out/$name/floor"
  mkdir -p "$dir"
  printf '%s\n' "$cxx $flags bench/handwritten_workload.cpp -o $dir/handwritten" \
    "$cxx $flags -DMATRIX_BENCH_SECOND_CLASS bench/handwritten_workload.cpp -o $dir/beside" \
    "$cxx $flags -DMATRIX_BENCH_COUNT_CALLS bench/handwritten_workload.cpp -o $dir/handwritten-calls" \
    "$cxx $flags -I. -DMATRIX_BENCH_COUNT_CALLS bench/forwarding_workload.cpp -o $dir/subclass-calls" \
    >"$dir/commands"
  sed "s/^/$name, floor: /" "$dir/commands"
  while read -r line; do
    # shellcheck disable=SC2086  # a command line as typed; the paths in it hold no blanks
    $line &
  done <"$dir/commands"
  for tree in "${trees[@]}"; do
    dir="$out/$name/$tree"
    mkdir -p "$dir"
    root="${root_of[$tree]}"
    printf '%s\n' "$cxx $flags -I$root $root/workload/workload_main.cpp -o $dir/exact" \
      "$cxx $flags -I$root bench/forwarding_workload.cpp -o $dir/subclass" >"$dir/commands"
    sed "s/^/$name, $tree: /" "$dir/commands"
    while read -r line; do
      # shellcheck disable=SC2086  # a command line as typed; the paths in it hold no blanks
      $line &
    done <"$dir/commands"
  done
done
wait

# Instructions of one run as callgrind counts them ("Collected : N" in its log) into RESULT:
#   count RESULT PROGRAM
count() {
  # valgrind stops at instructions it does not know, AVX-512 among them (-march=native on such a
  # machine: add -mno-avx512f to the flags).
  valgrind --tool=callgrind --callgrind-out-file="$1.callgrind" --log-file="$1.log" "$2" \
    >/dev/null || { echo "callgrind failed on $2: see $1.log" >&2; return 1; }
  sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$1.log" >"$1"
}

# Runs a command in the background once fewer than --jobs are running.
spawn() {
  while (($(jobs -rp | wc -l) >= parallel)); do wait -n; done
  "$@" &
}

printf '\n=== instructions (callgrind)\n'
for entry in "${builds[@]}"; do
  name="${entry%%|*}"
  for program in handwritten beside; do
    spawn count "$out/$name/floor/$program.count" "$out/$name/floor/$program"
  done
  for tree in "${trees[@]}"; do
    for program in exact subclass; do
      spawn count "$out/$name/$tree/$program.count" "$out/$name/$tree/$program"
    done
  done
done
wait

printf '\n=== the floor: the subclass against the hand-written class, this tree\n\n'
echo "| build | subclass | hand-written | ratio | beside a second class | ratio |" \
  "calls (get, set, getRows, getCols, resize) |"
echo "|---|---:|---:|---:|---:|---:|---|"
for entry in "${builds[@]}"; do
  IFS='|' read -r name cxx flags <<<"$entry"
  subclass=$(<"$out/$name/current/subclass.count")
  handwritten=$(<"$out/$name/floor/handwritten.count")
  beside=$(<"$out/$name/floor/beside.count")
  ours=$("$out/$name/floor/subclass-calls")
  theirs=$("$out/$name/floor/handwritten-calls")
  [[ $ours == "$theirs" ]] ||
    { echo "the calls differ in $name: subclass $ours, hand-written $theirs" >&2; exit 1; }
  read -ra counts <<<"${ours//[a-zA-Z]/}"
  awk -v build="$cxx $("$cxx" -dumpversion) $flags" -v s="$subclass" -v h="$handwritten" \
    -v b="$beside" -v calls="equal: ${counts[*]}" 'BEGIN {
      printf "| %s | %.0f | %.0f | %.3f | %.0f | %.3f | %s |\n", build, s, h, s / h, b, s / b, calls
    }'
done
[[ -n $commit ]] || exit 0

printf '\n=== results: instructions of the whole workload, this tree against %s\n\n' "$commit"
echo "| build | subclass | subclass at $commit | ratio | exact | exact at $commit | ratio |"
echo "|---|---:|---:|---:|---:|---:|---:|"
for entry in "${builds[@]}"; do
  IFS='|' read -r name cxx flags <<<"$entry"
  figures=()
  for program in subclass exact; do
    for tree in current earlier; do
      figure=$(<"$out/$name/$tree/$program.count")
      [[ -n $figure ]] ||
        { echo "callgrind counted nothing: $out/$name/$tree/$program.log" >&2; exit 1; }
      figures+=("$figure")
    done
  done
  awk -v build="$cxx $("$cxx" -dumpversion) $flags" -v sn="${figures[0]}" -v st="${figures[1]}" \
    -v en="${figures[2]}" -v et="${figures[3]}" 'BEGIN {
      printf "| %s | %.0f | %.0f | %.4f | %.0f | %.0f | %.4f |\n", build, sn, st, sn / st, en, et, en / et
    }'
done
