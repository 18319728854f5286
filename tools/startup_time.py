#!/usr/bin/env python3
"""Measures start-up: the time from starting a program until it prints "first frame".

    python3 tools/startup_time.py [--runs N] [--limit MS] PROGRAM [ARGS...]

Runs the program N times (default 9), each to its end, and prints every time and the
median. With --limit, fails when the median is above MS milliseconds or a run fails.
bin/vessamine-smoke prints the line once the headless host has its first composed frame.
"""
import argparse
import statistics
import subprocess
import sys
import time

MARK = "first frame"


def one_run(command):
    start = time.perf_counter()
    proc = subprocess.Popen(command, stdout=subprocess.PIPE, text=True)
    seen = None
    for line in proc.stdout:
        if seen is None and line.strip() == MARK:
            seen = (time.perf_counter() - start) * 1000.0
    if proc.wait() != 0:
        sys.exit(f"startup_time: {command[0]} failed (exit {proc.returncode})")
    if seen is None:
        sys.exit(f"startup_time: {command[0]} never printed '{MARK}'")
    return seen


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=9)
    parser.add_argument("--limit", type=float)
    parser.add_argument("command", nargs=argparse.REMAINDER)
    args = parser.parse_args()
    if not args.command:
        parser.error("no program given")
    times = [one_run(args.command) for _ in range(args.runs)]
    median = statistics.median(times)
    print("start-up to first frame (ms): " + " ".join(f"{t:.1f}" for t in times))
    print(f"median {median:.1f} ms over {args.runs} runs")
    if args.limit is not None and median > args.limit:
        sys.exit(f"startup_time: median {median:.1f} ms is over the {args.limit:.0f} ms limit")


if __name__ == "__main__":
    main()
