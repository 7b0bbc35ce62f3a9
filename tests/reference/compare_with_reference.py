#!/usr/bin/env python3
"""Runs a table of sweeps through norvane-sweep and the Python reference and
compares them: exit codes equal; on success the CSV bytes identical; on a
sweep failure the index of the failed point equal. With --bits, every stored
double of each sweep must also have the same 64 bits in both.

Usage: compare_with_reference.py PATH/TO/norvane-sweep [--bits PATH/TO/sweep_bits]
                                 [--only CASE-NAME ...]

Prints one PASS/FAIL line per case and "N passed, M failed"; exits 1 when
any case failed.  The reference side of the whole table takes about 17 s on
one core.
"""

from __future__ import annotations

import argparse
import os
import re
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
REFERENCE = os.path.join(HERE, "reference_sweep.py")
TIMEOUT_S = 300

BUILTIN_REVERSED = ["--tc1", "512.6", "--pc1", "79.8", "--w1", "0.556",
                    "--tc2", "304.3", "--pc2", "72.8", "--w2", "0.228"]
ETHANE_PROPANE = ["--tc1", "305.3", "--pc1", "48.2", "--w1", "0.099",
                  "--tc2", "369.8", "--pc2", "41.9", "--w2", "0.152"]

OK = "ok"
FAIL = "fail"

# (name, arguments, expected outcome).  The expected outcome is only a
# safety net: a case in which both programs agree on the wrong outcome (for
# example both refusing a valid run) must not count as a pass.
CASES: list[tuple[str, list[str], str]] = [
    ("defaults (300 K, div 100)", [], OK),
    ("300 K div 100", ["--temperature", "300", "--div", "100"], OK),
    ("300 K div 10", ["--temperature", "300", "--div", "10"], OK),
    ("300 K div 1", ["--temperature", "300", "--div", "1"], OK),
    ("300 K div 3", ["--temperature", "300", "--div", "3"], OK),
    ("300 K div 64 (half-way rounding)", ["--temperature", "300", "--div", "64"], OK),
    ("304.3 K = Tc1 (end-point fall-back)", ["--temperature", "304.3"], OK),
    ("310 K div 1", ["--temperature", "310", "--div", "1"], OK),
    ("310 K div 100", ["--temperature", "310", "--div", "100"], OK),
    ("350 K (long single-phase run)", ["--temperature", "350"], OK),
    ("400 K (long single-phase run)", ["--temperature", "400"], OK),
    ("reversed pair 300 K", BUILTIN_REVERSED + ["--temperature", "300"], OK),
    ("reversed pair 5 atm", BUILTIN_REVERSED + ["--pressure", "5"], OK),
    ("5 atm", ["--pressure", "5"], OK),
    ("1 atm", ["--pressure", "1", "--div", "100"], OK),
    ("1.11111 atm (no temperature pass)", ["--pressure", "1.11111"], OK),
    ("9 atm (895 passes at point 0)", ["--pressure", "9"], OK),
    ("9.5 atm (temperature pass limit)", ["--pressure", "9.5"], FAIL),
    ("10 atm (bubble T above TcA)", ["--pressure", "10"], FAIL),
    ("500 K (root finder pass limit)", ["--temperature", "500"], FAIL),
    ("450 K (root finder near critical)", ["--temperature", "450"], FAIL),
    # Near the mixture's critical region the liquid search jumps about a
    # local maximum of the cubic, so whether and where it gives up depends on
    # the exact bits of the coefficients and of the cubic's evaluation.  These
    # cases tell apart, for example, powers from Horner's scheme, which the
    # five-decimal CSV of well-behaved runs cannot.
    ("402.5 K (near critical)", ["--temperature", "402.5"], FAIL),
    ("422.5 K (near critical, completes)", ["--temperature", "422.5"], OK),
    ("425 K (near critical)", ["--temperature", "425"], FAIL),
    ("430 K (near critical)", ["--temperature", "430"], FAIL),
    ("442.5 K (near critical)", ["--temperature", "442.5"], FAIL),
    ("447.5 K (near critical, completes)", ["--temperature", "447.5"], OK),
    ("460 K (near critical)", ["--temperature", "460"], FAIL),
    ("k 0.1 at 300 K", ["--k", "0.1", "--temperature", "300"], OK),
    ("k -0.05 at 300 K", ["--k", "-0.05", "--temperature", "300"], OK),
    ("k 0.1 at 5 atm", ["--k", "0.1", "--pressure", "5"], OK),
    ("k -0.05 at 5 atm", ["--k", "-0.05", "--pressure", "5"], OK),
    ("k 1 (bubble pass limit)", ["--k", "1", "--temperature", "300"], FAIL),
    ("ethane-propane 280 K", ETHANE_PROPANE + ["--temperature", "280"], OK),
    ("ethane-propane 10 atm (exchanged)", ETHANE_PROPANE + ["--pressure", "10"], OK),
    ("300 K div 1000 (stops near 0.979)", ["--temperature", "300", "--div", "1000"], FAIL),
]

REF_FAIL_RE = re.compile(r"^failed at point (\d+)$")
CPP_FAIL_RE = re.compile(r"^norvane-sweep: sweep failed at point (\d+) of (\d+) "
                         r"\(liquid fraction [^)]*\): .+$")


class Outcome:
    def __init__(self, rc: int | None, out: bytes, err: bytes, seconds: float):
        self.rc = rc
        self.out = out
        self.err = err.decode("utf-8", "replace").strip()
        self.seconds = seconds

    def failed_point(self, pattern: re.Pattern) -> int | None:
        lines = self.err.splitlines()
        if len(lines) != 1:
            return None
        m = pattern.match(lines[0])
        return int(m.group(1)) if m else None


def run(cmd: list[str]) -> Outcome:
    t0 = time.perf_counter()
    try:
        p = subprocess.run(cmd, capture_output=True, timeout=TIMEOUT_S)
    except subprocess.TimeoutExpired as e:
        return Outcome(None, e.stdout or b"", b"timed out", time.perf_counter() - t0)
    return Outcome(p.returncode, p.stdout, p.stderr, time.perf_counter() - t0)


def first_difference(a: bytes, b: bytes) -> str:
    la = a.split(b"\n")
    lb = b.split(b"\n")
    for n in range(max(len(la), len(lb))):
        x = la[n] if n < len(la) else None
        y = lb[n] if n < len(lb) else None
        if x != y:
            return "line %d: norvane %r, reference %r" % (n + 1, x, y)
    return "no line differs"  # unreachable when a != b


def compare(expected: str, cpp: Outcome, ref: Outcome) -> tuple[bool, str]:
    if ref.rc not in (0, 1):
        return False, "reference exit %s: %s" % (ref.rc, ref.err[-200:])
    if cpp.rc is None:
        return False, "norvane-sweep timed out after %d s" % TIMEOUT_S
    if cpp.rc != ref.rc:
        return False, "exit %s vs reference %s; norvane stderr: %s" % (cpp.rc, ref.rc, cpp.err[-200:])
    if ref.rc == 0:
        if cpp.out != ref.out:
            return False, first_difference(cpp.out, ref.out)
        if expected != OK:
            return False, "both succeeded, a failure was expected"
        return True, "%d bytes identical" % len(ref.out)
    ref_n = ref.failed_point(REF_FAIL_RE)
    cpp_n = cpp.failed_point(CPP_FAIL_RE)
    if cpp.out:
        return False, "norvane-sweep wrote %d bytes to stdout on failure" % len(cpp.out)
    if cpp_n is None:
        return False, "unexpected norvane stderr: %r" % cpp.err[-200:]
    if ref_n is None:
        return False, "unexpected reference stderr: %r" % ref.err[-200:]
    if cpp_n != ref_n:
        return False, "failed at point %d vs reference %d" % (cpp_n, ref_n)
    if expected != FAIL:
        return False, "both failed at point %d, success was expected" % ref_n
    return True, "both failed at point %d" % ref_n


def compare_bits(sweep_bits: str, args: list[str], why: str) -> tuple[bool, str]:
    cpp = run([sweep_bits] + args)
    ref = run([sys.executable, REFERENCE, "--bits"] + args)
    if cpp.rc != 0 or ref.rc != 0:
        return False, "bits: exit %s vs reference %s" % (cpp.rc, ref.rc)
    if cpp.out != ref.out:
        return False, "bits differ at " + first_difference(cpp.out, ref.out)
    return True, why + ", every double bit-identical"


def main() -> int:
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("norvane_sweep", help="path of the norvane-sweep command")
    ap.add_argument("--bits", metavar="SWEEP_BITS",
                    help="path of the command that prints a sweep's doubles as bits")
    ap.add_argument("--only", action="append", default=[],
                    help="run only the case of this name (repeatable)")
    a = ap.parse_args()
    cases = [c for c in CASES if not a.only or c[0] in a.only]
    unknown = set(a.only) - {c[0] for c in CASES}
    if unknown:
        ap.error("no such case: %s" % ", ".join(sorted(unknown)))

    passed = failed = 0
    ref_total = cpp_total = 0.0
    for name, args, expected in cases:
        cpp = run([a.norvane_sweep] + args)
        ref = run([sys.executable, REFERENCE] + args)
        ref_total += ref.seconds
        cpp_total += cpp.seconds
        ok, why = compare(expected, cpp, ref)
        if ok and a.bits:
            ok, why = compare_bits(a.bits, args, why)
        print("%s  %-40s %s  [ref %.1f s, norvane %.1f s]"
              % ("PASS" if ok else "FAIL", name, why, ref.seconds, cpp.seconds), flush=True)
        if ok:
            passed += 1
        else:
            failed += 1
    print("reference total %.1f s, norvane-sweep total %.1f s" % (ref_total, cpp_total))
    print("%d passed, %d failed" % (passed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
