#!/usr/bin/env python3
"""Times norvane-sweep against the pure-Python reference of the same formulas
(tests/reference/reference_sweep.py) side by side: the commands run in turn,
reference, one thread, every core, reference, ..., so that each ratio is taken
from runs a few seconds apart and holds while the machine's speed drifts.
Prints the median wall time of each command, the time per root-finder pass,
and the median of the ratios reference / norvane-sweep, pair by pair; then the
same for the processor time the commands used (user and system), which a busy
machine disturbs less than the wall time, except that it cannot show what a
second thread gains. The outputs must be identical.

With --before DIR, the norvane-sweep of another build (an earlier commit)
runs in the same turns, so that a change is measured side by side too.

Usage: bench/compare_reference.py [--build DIR] [--before DIR] [--runs N]
                                  [SWEEP ARGS...]
(default: build, 5 runs, --pressure 5 --div 1000)
"""

import argparse
import os
import re
import resource
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
REFERENCE = os.path.join(HERE, "..", "tests", "reference", "reference_sweep.py")


def processor_seconds():
    """User and system seconds of the children waited for so far."""
    used = resource.getrusage(resource.RUSAGE_CHILDREN)
    return used.ru_utime + used.ru_stime


def timed(command):
    """Wall seconds, processor seconds and standard output of one run."""
    start, processor = time.perf_counter(), processor_seconds()
    done = subprocess.run(command, capture_output=True, check=True)
    return time.perf_counter() - start, processor_seconds() - processor, done.stdout


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--build", default="build")
    ap.add_argument("--before", help="another build whose norvane-sweep runs in the same turns")
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("args", nargs="*")
    a = ap.parse_args()
    args = a.args or ["--pressure", "5", "--div", "1000"]
    bits = os.path.join(a.build, "tests", "sweep_bits")
    cores = os.cpu_count()

    commands = {"Python reference": [sys.executable, REFERENCE] + args}
    for label, build in (("before: ", a.before), ("", a.build)):
        if build:
            program = os.path.join(build, "src", "norvane-sweep")
            commands[label + "norvane-sweep, 1 thread"] = [program, "--threads", "1"] + args
            commands[label + "norvane-sweep, %d threads" % cores] = [program, "--threads", str(cores)] + args
    passes = None
    if os.path.exists(bits):
        tail = subprocess.run([bits, "--passes"] + args, capture_output=True, check=True).stdout.decode()
        passes = int(re.search(r"root-finder passes (\d+)", tail).group(1))

    wall = {name: [] for name in commands}
    processor = {name: [] for name in commands}
    outputs = {}
    timed(commands["norvane-sweep, 1 thread"])  # warm-up
    for _ in range(a.runs):
        for name, command in commands.items():
            seconds, processor_used, out = timed(command)
            wall[name].append(seconds)
            processor[name].append(processor_used)
            outputs.setdefault(name, out)
    if len(set(outputs.values())) != 1:
        sys.exit("the outputs differ")

    print("%s, %d runs each in turn, %d cores, identical output" % (" ".join(args), a.runs, cores))
    if passes:
        print("%d root-finder passes" % passes)
    for kind, times in (("wall", wall), ("processor", processor)):
        print("%s time:" % kind)
        reference = times["Python reference"]
        for name, seconds in times.items():
            line = "  %-34s median %8.1f ms" % (name, statistics.median(seconds) * 1000)
            if passes:
                line += "  %7.1f ns/pass" % (statistics.median(seconds) * 1e9 / passes)
            if name != "Python reference":
                ratios = [r / s for r, s in zip(reference, seconds)]
                line += "  reference / this: median %.1f (%.1f to %.1f)" % (
                    statistics.median(ratios), min(ratios), max(ratios))
            print(line)


if __name__ == "__main__":
    main()
