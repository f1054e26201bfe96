#!/usr/bin/env python3
"""Prints the tables of bench/user_builds.sh from what it left in its output directory: builds.tsv
(name, label and directory of each build), wall.tsv (bench/compare.sh --summary), the callgrind
counts under counts/ and each build's benchmark JSON.

    bench/user_builds_tables.py build/user-builds
"""
import json
import statistics
import sys
from pathlib import Path

out = Path(sys.argv[1])
counts = out / "counts"
builds = [line.rstrip("\n").split("\t") for line in open(out / "builds.tsv")]
wall = {}
for line in open(out / "wall.tsv"):
    directory, *figures = line.rstrip("\n").split("\t")
    wall[directory] = [float(x) for x in figures]


def instructions(run):
    text = (counts / run).read_text().strip()
    if not text or text == "0":
        sys.exit(f"callgrind counted nothing for {run}: see {counts / run}.log")
    return int(text)


def per_call(run):
    iterations = sum(r["iterations"] for r in json.load(open(counts / f"{run}.json"))["benchmarks"])
    return instructions(run) / iterations


def median_time(runs, run_name):
    times = [r["real_time"] for r in runs
             if r["run_name"] == run_name and r.get("run_type", "iteration") == "iteration"]
    return statistics.median(times) if times else None


print("\nThe whole workload against the raw-array reference built the same way"
      " (wall time and peak RSS: medians over alternating runs)\n")
print("| build | workload instr | reference instr | instr ratio"
      " | wall median, workload / reference | wall ratio | peak RSS ratio |")
print("|---|---:|---:|---:|---:|---:|---:|")
for name, label, directory in builds:
    test, reference = instructions(f"{name}.test"), instructions(f"{name}.reference")
    w = wall[directory]
    print(f"| {label} | {test:,} | {reference:,} | {test / reference:.2f}"
          f" | {w[0]:.1f} / {w[1]:.1f} ms | {w[2]:.2f} | {w[6]:.3f} |")

print("\nOne call at n = 100 (and of Assign at 256, of Transform and ForEach at 200):"
      " instructions per element of the result (n * n elements; each element of a product is n"
      " multiply-adds), the result's allocation and release included; time ratio from the"
      " benchmarks\n")
print("| operation | n | build | library instr/element | reference instr/element | instr ratio"
      " | time ratio |")
print("|---|---:|---|---:|---:|---:|---:|")
# Count files are named build.Side.Operation.n; their logs and outputs have a suffix more.
runs = sorted({tuple(p.name.split(".")[2:]) for p in counts.glob(f"{builds[0][0]}.Library.*.*")
               if len(p.name.split(".")) == 4}, key=lambda run: (run[0], int(run[1])))
for operation, n in runs:
    elements = int(n) ** 2
    for name, label, _ in builds:
        library = per_call(f"{name}.Library.{operation}.{n}") / elements
        reference = per_call(f"{name}.Reference.{operation}.{n}") / elements
        results = json.load(open(out / f"{name}.json"))["benchmarks"]
        times = [median_time(results, f"{side}/{operation}/{n}") for side in ("Library", "Reference")]
        time_ratio = f"{times[0] / times[1]:.2f}" if None not in times else "-"
        print(f"| {operation} | {n} | {label} | {library:.1f} | {reference:.1f}"
              f" | {library / reference:.2f} | {time_ratio} |")
