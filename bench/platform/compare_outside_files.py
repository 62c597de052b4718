#!/usr/bin/python3
"""Interleaved runs of two builds of bench_outside_files ("before" and "after").

Usage: compare_outside_files.py BEFORE_BINARY AFTER_BINARY [ROUNDS=5] [BUDGET_SECONDS=10]
Prints, per case and build, the best and median seconds and peak MB and the outcomes seen.
"""
import statistics
import subprocess
import sys


def run(binary, budget):
    out = subprocess.run([binary, str(budget)], check=True, capture_output=True, text=True).stdout
    rows = {}
    for line in out.splitlines():
        name, seconds, peak, outcome = line.split()
        rows[name] = (float(seconds), float(peak), outcome)
    return rows


def main():
    before, after = sys.argv[1], sys.argv[2]
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 5
    budget = float(sys.argv[4]) if len(sys.argv) > 4 else 10.0
    results = {"before": [], "after": []}
    for _ in range(rounds):
        results["before"].append(run(before, budget))
        results["after"].append(run(after, budget))
    print(f"{'case':24} {'build':7} {'best s':>9} {'median s':>9} {'best MB':>8} {'median MB':>9}  outcome")
    for name in results["after"][0]:
        for build in ("before", "after"):
            runs = [r[name] for r in results[build] if name in r]
            seconds = [r[0] for r in runs]
            peaks = [r[1] for r in runs]
            outcomes = ",".join(sorted({r[2] for r in runs}))
            print(f"{name:24} {build:7} {min(seconds):9.4f} {statistics.median(seconds):9.4f} "
                  f"{min(peaks):8.1f} {statistics.median(peaks):9.1f}  {outcomes}")


if __name__ == "__main__":
    main()
