#!/usr/bin/env python3
"""Turns matrix_bench's JSON output, of one build or of several side by side, into a PNG with
gnuplot: multiply time against n on log-log axes (library, reference, and Eigen where it was built
in), and library/reference time per operation for each build.

    build/release/bin/matrix_bench --benchmark_out=bench.json --benchmark_out_format=json
    bench/plot.py bench.json results.png [--size 100]
    bench/plot.py 'g++ -O2=gcc.json' 'clang++ -O2=clang.json' release=release.json builds.png

A build's label is what comes before the last '=' (the file name when there is none).
"""
import argparse
import json
import statistics
import subprocess
import tempfile
from collections import defaultdict
from pathlib import Path

# Run names are side/operation[/n].
SIDES = {"Library": "library", "Reference": "reference", "EigenDense": "Eigen"}
DASHES = {"Library": 1, "Reference": 2, "EigenDense": 3}
OPERATIONS = ("GetSet", "CopyConstruct", "Assign", "Add", "Subtract", "Transpose", "AddScalar",
              "Multiply", "Workload")
TO_MICROSECONDS = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}


def read_times(path):
    """Median real time in microseconds per (side, operation, n); n is None for the workload."""
    runs = defaultdict(list)
    for b in json.load(open(path))["benchmarks"]:
        if b.get("run_type", "iteration") != "iteration":
            continue  # aggregates of repetitions; the median is taken below
        side, _, rest = b["run_name"].partition("/")
        operation, _, arg = rest.partition("/")
        if side in SIDES:
            key = (side, operation, int(arg) if arg else None)
            runs[key].append(b["real_time"] * TO_MICROSECONDS[b["time_unit"]])
    return {key: statistics.median(times) for key, times in runs.items()}


def quoted(text):
    return "'" + text.replace("'", "''") + "'"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("inputs", nargs="+", metavar="[LABEL=]JSON")
    parser.add_argument("png")
    parser.add_argument("--size", type=int, default=100, help="n of the per-operation ratios")
    args = parser.parse_args()
    builds = []
    for item in args.inputs:
        label, _, path = item.rpartition("=")
        builds.append((label or Path(path).stem, read_times(path)))
    several = len(builds) > 1

    with tempfile.TemporaryDirectory() as scratch:
        curves = []
        for b, (label, times) in enumerate(builds):
            for side, name in SIDES.items():
                points = sorted((n, t) for (s, op, n), t in times.items()
                                if s == side and op == "Multiply")
                if points:
                    data = Path(scratch, f"multiply-{b}-{side}")
                    data.write_text("".join(f"{n} {t}\n" for n, t in points))
                    title = f"{label}: {name}" if several else name
                    curves.append(f"{quoted(str(data))} using 1:2 with linespoints"
                                  f" lc {b + 1} dt {DASHES[side]} title {quoted(title)}")

        # Clustered bars: one cluster per operation, one bar per build.
        present = [op for op in OPERATIONS if any(
            ("Library", op, None if op == "Workload" else args.size) in times
            and ("Reference", op, None if op == "Workload" else args.size) in times
            for _, times in builds)]
        width = 0.8 / len(builds)
        bars = []
        for b, (label, times) in enumerate(builds):
            rows = []
            for i, op in enumerate(present):
                n = None if op == "Workload" else args.size
                if ("Library", op, n) in times and ("Reference", op, n) in times:
                    x = i + (b - (len(builds) - 1) / 2) * width
                    rows.append(f"{x:.3f} {times['Library', op, n] / times['Reference', op, n]:.3f}\n")
            data = Path(scratch, f"ratios-{b}")
            data.write_text("".join(rows))
            title = f"title {quoted(label)}" if several else "notitle"
            bars.append(f"{quoted(str(data))} using 1:2 with boxes lc {b + 1} {title}")
            # Upright labels would overlap when several builds stand side by side.
            labels = "rotate by 90 left offset 0,0.3" if several else "offset 0,0.7"
            bars.append(f"{quoted(str(data))} using 1:2:(sprintf('%.2f', $2)) with labels"
                        f" {labels} font ',8' notitle")
        tics = ", ".join(f"{quoted(op)} {i}" for i, op in enumerate(present))

        script = f"""
set terminal pngcairo size {1000 + 300 * several},{420 + 80 * several} font 'sans,10'
set output {quoted(args.png)}
set multiplot layout 1,2
set title 'multiply, n x n by n x n'
set logscale xy
set xlabel 'n'
set ylabel 'time per call (microseconds)'
set key top left font ',8'
set grid
plot {', '.join(curves)}
unset logscale
set title 'library / reference, n = {args.size} (workload: whole run)'
set xlabel ''
set ylabel 'time ratio'
set key top right
set style fill solid 0.6
set boxwidth {width * 0.9:.3f}
set yrange [0:*]
set autoscale yfixmax
set offsets 0, 0, graph 0.15, 0
set xrange [-0.6:{len(present) - 0.4}]
set xtics ({tics}) rotate by -30
plot {', '.join(bars)}, 1 with lines dashtype 2 lc rgb 'gray' notitle
unset multiplot
"""
        subprocess.run(["gnuplot"], input=script, text=True, check=True)


if __name__ == "__main__":
    main()
