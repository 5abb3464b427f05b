# SPDX-License-Identifier: GPL-3.0-or-later
"""Prints the median and spread of each benchmark from Google Benchmark's JSON output (run with
repetitions), and the decoder throughput ratios:  python3 summarize.py bench.json"""

import json
import statistics
import sys
from collections import defaultdict


def spread(values):
    return statistics.median(values), min(values), max(values)


def main(path):
    with open(path) as file:
        report = json.load(file)
    times = defaultdict(list)
    rates = defaultdict(list)
    units = {}
    for run in report["benchmarks"]:
        if run.get("run_type") != "iteration" or run.get("error_occurred"):
            continue
        name = run["run_name"]
        times[name].append(run["cpu_time"])
        units[name] = run["time_unit"]
        if "bytes_per_second" in run:
            rates[name].append(run["bytes_per_second"] / 1e6)

    print("CPU time per iteration, median (min..max) over repetitions")
    for name, values in sorted(times.items()):
        median, low, high = spread(values)
        line = f"{name:38} {median:10.2f} {units[name]} ({low:.2f}..{high:.2f})"
        if name in rates:
            median, low, high = spread(rates[name])
            line += f"   {median:8.1f} MB/s ({low:.1f}..{high:.1f})"
        print(line)

    # On a shared machine other work slows some repetitions down; the best repetitions show
    # each decoder's own cost, so their ratio is given beside the ratio of the medians.
    print("\nDecode and compose throughput, ours against the others: ratio of the medians"
          " (ratio of the best)")
    for name in sorted(rates):
        parts = name.split("/")
        if parts[0] != "Decode" or parts[1] != "Ours":
            continue
        ours = rates[name]
        for other in ("QtReader", "GiflibSlurp"):
            theirs = rates.get(f"Decode/{other}/{parts[2]}")
            if theirs:
                medians = statistics.median(ours) / statistics.median(theirs)
                print(f"{parts[2]:22} ours / {other:12} {medians:6.2f}x ({max(ours) / max(theirs):.2f}x)")


if __name__ == "__main__":
    main(sys.argv[1])
