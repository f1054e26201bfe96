#!/usr/bin/env python3
"""Turns matrix_bench's JSON output into a PNG with gnuplot: multiply time against n on log-log
axes (library, reference, Eigen when it was built in), and library/reference per operation.

    build/release/bin/matrix_bench --benchmark_out=bench.json --benchmark_out_format=json
    bench/plot.py bench.json bench/results.png [--size 100]
"""
import argparse
import json
import statistics
import subprocess
import tempfile
from collections import defaultdict
from pathlib import Path

SIDES = ("Library", "Reference", "Eigen")
OPERATIONS = ("GetSet", "CopyConstruct", "Assign", "Add", "Subtract", "Transpose", "AddScalar",
              "Multiply", "Workload")
TO_MICROSECONDS = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}


def read_times(path):
    """Median real time in microseconds per (side, operation, n); n is None for the workload."""
    runs = defaultdict(list)
    for b in json.load(open(path))["benchmarks"]:
        if b.get("run_type", "iteration") != "iteration":
            continue  # aggregates of repetitions; the median is taken below
        name, _, arg = b["run_name"].partition("/")
        side = next((s for s in SIDES if name.startswith(s)), None)
        if side is None:
            continue
        key = (side, name[len(side):], int(arg) if arg else None)
        runs[key].append(b["real_time"] * TO_MICROSECONDS[b["time_unit"]])
    return {key: statistics.median(times) for key, times in runs.items()}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("json")
    parser.add_argument("png")
    parser.add_argument("--size", type=int, default=100, help="n of the per-operation ratios")
    args = parser.parse_args()
    times = read_times(args.json)

    with tempfile.TemporaryDirectory() as scratch:
        curves = []
        for side in SIDES:
            points = sorted((n, t) for (s, op, n), t in times.items()
                            if s == side and op == "Multiply")
            if points:
                data = Path(scratch, side)
                data.write_text("".join(f"{n} {t}\n" for n, t in points))
                curves.append(f"'{data}' using 1:2 with linespoints title '{side.lower()}'")
        bars = []
        for op in OPERATIONS:
            n = None if op == "Workload" else args.size
            if ("Library", op, n) in times and ("Reference", op, n) in times:
                bars.append((op, times["Library", op, n] / times["Reference", op, n]))
        bar_data = Path(scratch, "ratios")
        bar_data.write_text("".join(f"{i} {r:.3f} {op}\n" for i, (op, r) in enumerate(bars)))

        script = f"""
set terminal pngcairo size 1000,420 font 'sans,10'
set output '{args.png}'
set multiplot layout 1,2
set title 'multiply, n x n by n x n'
set logscale xy
set xlabel 'n'
set ylabel 'time per call (microseconds)'
set key top left
set grid
plot {', '.join(curves)}
unset logscale
set title 'library / reference, n = {args.size} (workload: whole run)'
set xlabel ''
set ylabel 'time ratio'
set key off
set style fill solid 0.6
set boxwidth 0.7
set yrange [0:*]
set xtics rotate by -30
plot '{bar_data}' using 1:2:xtic(3) with boxes, \\
     '' using 1:2:(sprintf('%.2f', $2)) with labels offset 0,0.7, \\
     1 with lines dashtype 2 lc rgb 'gray'
unset multiplot
"""
        subprocess.run(["gnuplot"], input=script, text=True, check=True)


if __name__ == "__main__":
    main()
