#!/usr/bin/env python3
"""Prints the compile lines of the workload and of the reference program from a build's
compile_commands.json, as its build system runs them (bench/user_builds.sh).

    bench/preset_commands.py build/release/compile_commands.json
"""
import json
import sys

for entry in json.load(open(sys.argv[1])):
    if entry["file"].endswith(("workload_main.cpp", "reference_main.cpp")):
        print(entry["command"])
