#!/usr/bin/env bash
# Whole-process comparison of the workload program (bin/test) with the raw-array reference
# (bin/reference) from the same build: the two run alternately, pair after pair, timed by
# hyperfine and their peak resident memory taken by GNU time.
#
#   bench/compare.sh [--pairs N] [BUILD_DIR...]   each build in turn (default build/release)
#   bench/compare.sh [--pairs N] --compilers      configures and builds the compare-gcc and
#                                                 compare-clang presets (build/compare-gcc and
#                                                 build/compare-clang), then compares each
#   --summary FILE   also appends one tab-separated line per build: build, wall median of the
#                    workload and of the reference (ms), median of the per-pair ratios, CPU
#                    ratio, peak RSS medians (KB) and their ratio (bench/user_builds.sh reads it)
set -euo pipefail
cd "$(dirname "$0")/.."

pairs=21
compilers=false
builds=()
summary=""
while (($#)); do
  case "$1" in
    --pairs) pairs="$2"; shift 2 ;;
    --compilers) compilers=true; shift ;;
    --summary) summary="$2"; shift 2 ;;
    *) builds+=("$1"); shift ;;
  esac
done
((${#builds[@]})) || builds=(build/release)
((pairs >= 10)) || { echo "at least 10 pairs, please" >&2; exit 2; }
for tool in hyperfine /usr/bin/time python3; do
  command -v "$tool" >/dev/null || { echo "$tool is needed (apt-get install hyperfine time)" >&2; exit 2; }
done

# One line per run: pair, program, wall seconds, user seconds, system seconds, peak RSS in KB.
measure() {
  local dir="$1" log="$2" scratch pair program
  scratch="$(mktemp -d)"
  for program in test reference; do "$dir/bin/$program"; done  # warm the page cache
  for ((pair = 1; pair <= pairs; pair++)); do
    for program in test reference; do
      hyperfine -N --runs 1 --export-json "$scratch/run.json" "$dir/bin/$program" >/dev/null
      /usr/bin/time -f '%M' -o "$scratch/rss" "$dir/bin/$program"
      python3 -c 'import json, sys
r = json.load(open(sys.argv[1]))["results"][0]
print(sys.argv[2], sys.argv[3], r["times"][0], r["user"], r["system"], open(sys.argv[4]).read().strip())' \
        "$scratch/run.json" "$pair" "$program" "$scratch/rss" >>"$log"
    done
  done
  rm -rf "$scratch"
}

report() {
  SUMMARY="$summary" python3 - "$@" <<'EOF'
import os, statistics as st, sys
summary = open(os.environ["SUMMARY"], "a") if os.environ["SUMMARY"] else None
for label, log in zip(sys.argv[1::2], sys.argv[2::2]):
    runs = [line.split() for line in open(log)]
    data = {p: [r for r in runs if r[1] == p] for p in ("test", "reference")}
    wall = {p: [float(r[2]) * 1e3 for r in rs] for p, rs in data.items()}
    cpu = {p: [(float(r[3]) + float(r[4])) * 1e3 for r in rs] for p, rs in data.items()}
    rss = {p: [int(r[5]) for r in rs] for p, rs in data.items()}
    ratios = [w / r for w, r in zip(wall["test"], wall["reference"])]
    print(f"\n{label}: {len(ratios)} pairs, workload and reference alternately")
    print(f"  {'program':<10} {'wall median':>12} {'CPU median':>12} {'peak RSS median':>16}")
    for p, name in (("test", "workload"), ("reference", "reference")):
        print(f"  {name:<10} {st.median(wall[p]):9.1f} ms {st.median(cpu[p]):9.1f} ms"
              f" {st.median(rss[p]):13.0f} KB")
    print("  workload/reference per pair: " + " ".join(f"{x:.2f}" for x in ratios))
    print(f"  median ratio: wall {st.median(ratios):.2f}, CPU "
          f"{st.median(cpu['test']) / st.median(cpu['reference']):.2f}, peak RSS "
          f"{st.median(rss['test']) / st.median(rss['reference']):.3f}")
    if summary:
        figures = (st.median(wall["test"]), st.median(wall["reference"]), st.median(ratios),
                   st.median(cpu["test"]) / st.median(cpu["reference"]),
                   st.median(rss["test"]), st.median(rss["reference"]),
                   st.median(rss["test"]) / st.median(rss["reference"]))
        print(label, *(f"{x:.4f}" for x in figures), sep="\t", file=summary)
EOF
}

logs="$(mktemp -d)"
trap 'rm -rf "$logs"' EXIT
if $compilers; then
  args=()
  for entry in gcc:g++ clang:clang++; do
    cxx="${entry#*:}"
    preset="compare-${entry%%:*}"
    dir="build/$preset"
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" --target matrix_workload matrix_reference >/dev/null
    measure "$dir" "$logs/$cxx"
    args+=("$dir ($cxx $("$cxx" -dumpversion))" "$logs/$cxx")
  done
  report "${args[@]}"
else
  args=()
  for build in "${builds[@]}"; do
    [[ -x "$build/bin/test" && -x "$build/bin/reference" ]] ||
      { echo "$build has no bin/test and bin/reference; build it first" >&2; exit 2; }
  done
  for ((b = 0; b < ${#builds[@]}; b++)); do
    measure "${builds[b]}" "$logs/$b"
    args+=("${builds[b]}" "$logs/$b")
  done
  report "${args[@]}"
fi
