#!/usr/bin/env bash
# What large matrices cost the allocator: repeated swaps, assignments and resizes of two n x n
# Matrix<int> (bench/large_matrices.cpp), against raw arrays allocated and released in the
# library's order (each replacement before the array it replaces), with every new array before any
# old one goes, and with each array released before its replacement is allocated; then the
# library under glibc's malloc settings, set by mallopt in the program and by GLIBC_TUNABLES. For each: page faults (GNU time), brk, mmap
# and munmap calls (strace -f -c) of one run, and the median wall time of one run per round
# (hyperfine), every configuration once in each round.
#
#   bench/large_matrices.sh [--quick] [--sizes LIST] [--rounds R] [--cxx "COMPILER FLAGS"]
#                           [--rev REV] [--out DIR]
#     --quick       fewer repetitions and rounds (CI)
#     --sizes LIST  n and repetitions of each run (default "300:300 1000:100")
#     --rounds R    wall-time runs of each configuration (default 11)
#     --cxx CMD     compiler and flags, as a user types them (default "g++ -std=c++17 -O2")
#     --rev REV     also the library at commit REV, built the same way
#     --out DIR     builds and logs (default build/large-matrices)
set -euo pipefail
cd "$(dirname "$0")/.."

sizes="300:300 1000:100"
rounds=11
cxx="g++ -std=c++17 -O2"
revision=""
out=build/large-matrices
while (($#)); do
  case "$1" in
    --quick) sizes="300:30 1000:10"; rounds=3; shift ;;
    --sizes) sizes="$2"; shift 2 ;;
    --rounds) rounds="$2"; shift 2 ;;
    --cxx) cxx="$2"; shift 2 ;;
    --rev) revision="$2"; shift 2 ;;
    --out) out="$2"; shift 2 ;;
    *) echo "unknown argument $1 (see the top of $0)" >&2; exit 2 ;;
  esac
done
((rounds >= 1)) || { echo "--rounds must be at least 1" >&2; exit 2; }
for tool in hyperfine strace /usr/bin/time python3; do
  command -v "$tool" >/dev/null ||
    { echo "$tool is needed (apt-get install hyperfine strace time)" >&2; exit 2; }
done

rm -rf "${out:?}"
mkdir -p "$out/runs"
printf '=== building\n'
# shellcheck disable=SC2086  # the compiler and its flags, as typed
$cxx -I. bench/large_matrices.cpp -o "$out/large_matrices"
echo "$cxx -I. bench/large_matrices.cpp -o $out/large_matrices"
if [[ -n $revision ]]; then
  commit=$(git rev-parse --short "$revision^{commit}")
  mkdir -p "$out/$commit"
  git archive "$commit" matrix | tar -x -C "$out/$commit"
  # shellcheck disable=SC2086
  $cxx -I"$out/$commit" bench/large_matrices.cpp -o "$out/large_matrices-$commit"
  echo "$cxx -I$out/$commit bench/large_matrices.cpp -o $out/large_matrices-$commit"
fi

mib=$((1024 * 1024))
# label|program|mode|GLIBC_TUNABLES|program options, in the order of the tables
orders=("library|large_matrices|library||")
[[ -z $revision ]] || orders+=("library at $commit|large_matrices-$commit|library||")
orders+=("raw, the library's order|large_matrices|library-order||"
  "raw, every new array first|large_matrices|allocate-all-first||"
  "raw, each array released first|large_matrices|release-first||")
# Thresholds above a 3000 x 3000 int matrix (36 MB), so that its arrays come from the heap too.
settings=("mallopt M_TRIM_THRESHOLD 256 MiB|large_matrices|library||--trim-threshold $((256 * mib))"
  "mallopt M_MMAP_THRESHOLD 64 MiB|large_matrices|library||--mmap-threshold $((64 * mib))"
  "mallopt both|large_matrices|library||--trim-threshold $((256 * mib)) --mmap-threshold $((64 * mib))"
  "mallopt M_TOP_PAD 64 MiB|large_matrices|library||--top-pad $((64 * mib))"
  "GLIBC_TUNABLES trim 256 MiB, mmap 64 MiB|large_matrices|library|glibc.malloc.trim_threshold=$((256 * mib)):glibc.malloc.mmap_threshold=$((64 * mib))|"
  "GLIBC_TUNABLES top_pad 64 MiB|large_matrices|library|glibc.malloc.top_pad=$((64 * mib))|"
  "GLIBC_TUNABLES mmap 64 MiB, top_pad 16 MiB|large_matrices|library|glibc.malloc.mmap_threshold=$((64 * mib)):glibc.malloc.top_pad=$((16 * mib))|")
configurations=("${orders[@]}" "${settings[@]}")

# Runs a command with GLIBC_TUNABLES set to the first argument, unless that is empty.
tuned() {
  local tunables="$1"
  shift
  if [[ -n $tunables ]]; then GLIBC_TUNABLES="$tunables" "$@"; else "$@"; fi
}

# The runs of the tables, one per line: n|repetitions|operation|label|program|mode|tunables|options
runs=()
for size in $sizes; do
  n="${size%%:*}"
  for operation in swap assign resize; do
    runs+=("$n|0|$operation|no operation (0 repetitions)|large_matrices|library||")
    for entry in "${configurations[@]}"; do
      # A resize makes one array: every new array first is the library's order.
      [[ $operation != resize || $entry != *"|allocate-all-first|"* ]] || continue
      runs+=("$n|${size#*:}|$operation|$entry")
    done
  done
done

# Reads run K into tunables and cmd, its command line.
read_run() {
  local n repetitions operation program mode options
  IFS="|" read -r n repetitions operation _ program mode tunables options <<<"${runs[$1]}"
  # shellcheck disable=SC2206  # the options are a list of words
  cmd=("$out/$program" "$mode" "$operation" "$n" "$repetitions" $options)
}

printf '\n=== page faults and system calls, one run each\n'
for ((k = 0; k < ${#runs[@]}; k++)); do
  read_run "$k"
  tuned "$tunables" /usr/bin/time -f '%R %F' -o "$out/runs/$k.faults" "${cmd[@]}"
  tuned "$tunables" strace -f -c -e trace=brk,mmap,munmap -o "$out/runs/$k.strace" "${cmd[@]}"
done
echo "${#runs[@]} runs"

printf '\n=== wall time, %d rounds of every run\n' "$rounds"
for ((round = 1; round <= rounds; round++)); do
  for ((k = 0; k < ${#runs[@]}; k++)); do
    read_run "$k"
    tuned "$tunables" hyperfine -N --runs 1 --export-json "$out/runs/$k.json" "${cmd[*]}" \
      >/dev/null
    python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))["results"][0]["times"][0])' \
      "$out/runs/$k.json" >>"$out/runs/$k.wall"
  done
  printf '%d ' "$round"
done
echo

printf '\n=== results (%s; %s)\n' "$cxx" "$(ldd --version | head -n 1)"
printf '%s\n' "${runs[@]}" >"$out/runs.txt"
python3 - "$out" <<'EOF'
import statistics as st, sys
out = sys.argv[1]
tables = {}
for k, line in enumerate(open(f"{out}/runs.txt").read().splitlines()):
    n, repetitions, operation, label = line.split("|")[:4]
    minor, major = open(f"{out}/runs/{k}.faults").read().split()[-2:]
    calls = {"brk": 0, "mmap": 0, "munmap": 0}
    for fields in (l.split() for l in open(f"{out}/runs/{k}.strace")):
        if fields and fields[-1] in calls:
            calls[fields[-1]] = int(fields[3])
    wall = st.median(float(t) * 1e3 for t in open(f"{out}/runs/{k}.wall"))
    table = tables.setdefault((n, operation), {"rows": []})
    table["rows"].append((label, minor, major, calls, wall))
    if repetitions != "0":
        table["repetitions"] = repetitions
for (n, operation), table in tables.items():
    rows, repetitions = table["rows"], table["repetitions"]
    floor = next(r[4] for r in rows if r[0] == "raw, each array released first")
    print(f"\n{operation}, n = {n}, {repetitions} repetitions")
    print("| run | minor faults | major faults | brk | mmap | munmap | wall ms | / released first |")
    print("|---|---:|---:|---:|---:|---:|---:|---:|")
    for label, minor, major, calls, wall in rows:
        print(f"| {label} | {minor} | {major} | {calls['brk']} | {calls['mmap']} |"
              f" {calls['munmap']} | {wall:.1f} | {wall / floor:.2f} |")
EOF
