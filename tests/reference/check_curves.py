#!/usr/bin/env python3
"""Runs `norvane-sweep --curves` on the phase-split cases (phase_split_cases.py)
and checks every branch against the independent mpmath reference
(phase_split_reference.py) and against identities that hold whatever
computed the numbers.

The CSV it expects:
  * UTF-8 with a byte-order mark, lines ended by LF; the header
        Branch,First_Fract,Second_Fract,Pressure,Kind      (constant temperature, atm)
        Branch,First_Fract,Second_Fract,Temperature,Kind   (constant pressure, K)
  * one row per traced point; the branches one after the other, each a run
    of rows with the same Branch in the order traced;
  * Branch: liquid-vapour (a liquid with its vapour, where no three-phase
    line divides them), liquid2-vapour and liquid1-vapour (the same on
    either side of a three-phase line: the liquid richer in component 2,
    or in component 1), liquid-liquid;
  * First_Fract, Second_Fract: the mole fraction of component 1 (in sweep
    order) in the branch's two phases: the liquid and the vapour; for
    liquid-liquid the liquid richer in component 2 and the one richer in
    component 1;
  * Kind: ordinary, critical (both phases one: the two fractions equal),
    azeotrope (liquid and vapour of one composition), three-phase, end (a
    pure component boiling: both fractions 0 or both 1; or the bound of
    the diagram, beyond which the branch continues: 1000 atm at constant
    temperature, half the lower critical temperature at constant
    pressure);
  * each branch starts and ends with a row that is not ordinary, and only
    there is a row critical, three-phase or end; a branch that meets the
    three-phase line ends (or starts) with a three-phase row, so the three
    phases' fractions all appear in the three branches' three-phase rows;
  * numbers in shortest round-trip form; fractions strictly inside (0, 1)
    except at a pure end (a trace of 1e-18 is written 1e-18, never 0).

Checks:
  * the layout above, and the branches with their ends against the
    reference's (nothing missing, nothing extra);
  * every row: equal fugacities of both components in its two phases,
    recomputed in mpmath from the row's own numbers (each phase on the root
    of the cubic with the lower Gibbs energy), to 1e-12 plus what rounding
    the row's numbers can explain; a liquid-vapour row's vapour less dense
    than its liquid;
  * every row: both phases stable against a third, by the tangent-plane
    distance over the whole composition range;
  * three-phase rows: the value and the two fractions within 1e-8 of the
    reference's three-phase point (fractions compared as ln(x1/x2));
    every other row of such a branch on the stable side of it;
  * critical rows within 1e-8 of the reference's critical point, and one
    Newton step on the Heidemann-Khalil conditions moves them less than
    1e-8; pure ends at the reference's saturation; bound rows at the bound;
  * a subset of ordinary rows: both fractions within 1e-8 of the
    reference's tie line of that branch at the row's pressure or
    temperature.

Usage: check_curves.py PATH/TO/norvane-sweep [--only CASE-NAME ...]
Prints one PASS/FAIL line per case (with the first few faults) and
"N passed, M failed"; exits 1 when any case failed.
"""

from __future__ import annotations

import argparse
import math
import os
import subprocess
import sys
import time
from dataclasses import dataclass

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import envelope_reference as ref  # noqa: E402
import phase_split_reference as ps  # noqa: E402
from check_envelope import BOM, significant_digits  # noqa: E402
from envelope_reference import MP, TEMPERATURE, mp, mpf  # noqa: E402
from phase_split_cases import CASES, Case  # noqa: E402

TIMEOUT_S = 120
HEADER = {ref.TEMPERATURE: "Branch,First_Fract,Second_Fract,Pressure,Kind",
          ref.PRESSURE: "Branch,First_Fract,Second_Fract,Temperature,Kind"}
BRANCHES = {ps.LIQUID_VAPOUR, ps.LIQUID1_VAPOUR, ps.LIQUID2_VAPOUR, ps.LIQUID_LIQUID}
KINDS = {ps.ORDINARY, ps.CRITICAL, ps.AZEOTROPE, ps.THREE_PHASE, ps.END}
ENDS = {ps.CRITICAL, ps.THREE_PHASE, ps.END}

FUGACITY_TOL = mpf("1e-12")
VALUE_TOL = 1e-8              # relative: azeotropes and pure ends
FRACTION_TOL = 1e-8           # in ln(x1/x2) and in ln W
CRITICAL_TOL = mpf("1e-8")
STABILITY_TOL = -1e-10        # lowest tangent-plane minimum allowed, /RT
STRIDE = 5                    # every STRIDE-th ordinary row is compared with the reference


@dataclass
class Row:
    line: int
    branch: str
    x: tuple           # (First_Fract, Second_Fract)
    W: float
    kind: str


def read_csv(out: bytes, mode: str, faults: list[str]) -> list[Row]:
    if not out.startswith(BOM):
        faults.append("no UTF-8 byte-order mark")
        return []
    if b"\r" in out or not out.endswith(b"\n"):
        faults.append("lines not all ended by a single LF")
    lines = out[len(BOM):].decode("utf-8").split("\n")[:-1]
    if not lines or lines[0] != HEADER[mode]:
        faults.append("header %r" % (lines[0] if lines else ""))
        return []
    rows = []
    for n, line in enumerate(lines[1:], start=2):
        cells = line.split(",")
        if len(cells) != 5:
            faults.append("line %d: %d fields" % (n, len(cells)))
            continue
        if cells[0] not in BRANCHES or cells[4] not in KINDS:
            faults.append("line %d: unknown branch %r or kind %r" % (n, cells[0], cells[4]))
            continue
        numbers = []
        for text in cells[1:4]:
            try:
                value = float(text)
            except ValueError:
                faults.append("line %d: %r is not a number" % (n, text))
                break
            if text.strip() != text or significant_digits(text) != significant_digits(repr(value)) \
                    or not math.isfinite(value):
                faults.append("line %d: %r is not a number in shortest round-trip form" % (n, text))
                break
            numbers.append(value)
        else:
            rows.append(Row(n, cells[0], (numbers[0], numbers[1]), numbers[2], cells[4]))
    return rows


def branches_of(rows: list[Row]) -> list[list[Row]]:
    """The runs of rows with the same branch name."""
    runs: list[list[Row]] = []
    for row in rows:
        if runs and runs[-1][0].branch == row.branch:
            runs[-1].append(row)
        else:
            runs.append([row])
    return runs


class CaseCheck:
    def __init__(self, rows: list[Row], diagram: ps.PhaseDiagram, faults: list[str]):
        self.rows, self.diagram, self.faults = rows, diagram, faults
        self.mix, self.fmix = diagram.mix, diagram.fmix
        self.mode, self.cond = diagram.mode, diagram.cond

    def fault(self, row: Row | None, text: str) -> None:
        self.faults.append(("line %d (%s): " % (row.line, row.branch) if row else "") + text)

    def run(self) -> None:
        runs = branches_of(self.rows)
        self.check_structure(runs)
        if self.faults:
            return
        for run in runs:
            reference = self.reference_branch(run)
            for n, row in enumerate(run):
                {ps.ORDINARY: self.check_ordinary, ps.AZEOTROPE: self.check_azeotrope,
                 ps.CRITICAL: self.check_critical, ps.THREE_PHASE: self.check_three_phase,
                 ps.END: self.check_end}[row.kind](row, reference, n, len(run))
            self.check_side_of_three_phase(run, reference)

    # -- layout -------------------------------------------------------------

    def check_structure(self, runs: list[list[Row]]) -> None:
        for run in runs:
            first, last = run[0], run[-1]
            if len(run) < 2 or first.kind not in ENDS or last.kind not in ENDS:
                self.fault(first, "a branch must start and end with a critical, three-phase or end row")
            for row in run[1:-1]:
                if row.kind in ENDS:
                    self.fault(row, "a %s row inside the branch" % row.kind)
            for row in run:
                pure = row.kind == ps.END and row.x[0] == row.x[1] and row.x[0] in (0.0, 1.0)
                if not pure and not all(0 < x < 1 for x in row.x):
                    self.fault(row, "fractions %r: not strictly inside (0, 1) away from a pure end" % (row.x,))
                if row.branch == ps.LIQUID_LIQUID and row.kind != ps.CRITICAL and not row.x[0] < row.x[1]:
                    self.fault(row, "the liquid richer in component 2 must come first: %r" % (row.x,))
                if row.kind == ps.CRITICAL and row.x[0] != row.x[1]:
                    self.fault(row, "a critical row with two fractions %r" % (row.x,))
        shown = sorted((r[0].branch, sorted((r[0].kind, r[-1].kind))) for r in runs)
        expected = sorted((b.name, sorted((b.start.kind, b.end.kind))) for b in self.diagram.branches)
        if shown != expected:
            self.fault(None, "branches (name, ends) %s; the reference has %s" % (shown, expected))

    def reference_branch(self, run: list[Row]) -> ps.Branch:
        """The reference's branch of that name whose ends are those of the run."""
        kinds = sorted((run[0].kind, run[-1].kind))
        return next(b for b in self.diagram.branches
                    if b.name == run[0].branch and sorted((b.start.kind, b.end.kind)) == kinds)

    # -- rows ---------------------------------------------------------------

    def conditions(self, row: Row):
        return ref.conditions(self.mode, mpf(self.cond), mpf(row.W))

    def check_coexistence(self, row: Row) -> None:
        """Equal fugacities of both components in the row's two phases, each
        on its more stable root; a vapour less dense than its liquid."""
        T, P = self.conditions(row)
        xs = [mpf(x) for x in row.x]
        with mp.workdps(60):
            phases = [min(self.mix.phases(T, P, x), key=lambda ph: _gibbs(ph, x)) for x in xs]
            for i in (0, 1):
                fr = [x if i == 0 else 1 - x for x in xs]
                gap = mp.log(fr[0]) + phases[0].lnphi[i] - mp.log(fr[1]) - phases[1].lnphi[i]
                rounding = sum(2 * math.ulp(float(x)) / float(f) for x, f in zip(xs, fr)) + 100 * math.ulp(row.W) / row.W
                if not abs(gap) <= FUGACITY_TOL + rounding:
                    self.fault(row, "fugacities of component %d differ by %s relative (rounding the row's "
                               "numbers explains %.2g)" % (i + 1, mp.nstr(abs(gap), 3), rounding))
        if row.branch != ps.LIQUID_LIQUID and not phases[1].v > phases[0].v:
            self.fault(row, "the vapour (second) is not less dense than the liquid (first)")

    def check_stability(self, row: Row) -> None:
        """No third phase lowers the Gibbs energy: the tangent plane of the
        first phase lies below the Gibbs energy of every trial phase."""
        T, P = ref.conditions(self.mode, self.cond, row.W)
        us = [ps.logit(x) for x in row.x]
        roots = [ps.stable_root(self.fmix, T, P, u) for u in us]
        lowest = ps.lowest_tangent_plane_minimum(self.fmix, T, P, us[0], roots[0], [(us[1], roots[1])])
        if lowest < 1e-8:     # close to 0: decide in mpmath
            T, P = self.conditions(row)
            lowest = ps.lowest_tangent_plane_minimum(self.mix, T, P, mpf(us[0]), roots[0], [(mpf(us[1]), roots[1])])
        if lowest < STABILITY_TOL:
            self.fault(row, "unstable: a third phase lowers the Gibbs energy by %.3g RT" % float(lowest))

    def check_point(self, row: Row, want: ps.TieLine, what: str) -> None:
        """The row's fractions (compared as ln(x1/x2)) and value against the
        reference's (mpmath), each within 1e-8 plus what rounding the row's
        numbers to doubles and holding the equations only to FUGACITY_TOL
        can move it."""
        U = [ps.logit(x) for x in row.x] + [math.log(row.W)]
        rounding = [2 * math.ulp(x) / (x * (1 - x)) for x in row.x] + [2 * math.ulp(row.W) / row.W]
        spread = ps.conditioning(self.mix, self.mode, self.cond, want)
        for j, (have, ref_value) in enumerate(zip(U, want.U)):
            tol = FRACTION_TOL + rounding[j] + rounding[want.held] + spread[j] * float(FUGACITY_TOL)
            if abs(have - float(ref_value)) > tol:
                x = want.x1
                self.fault(row, "%r, %r at %r; the reference's %s %s, %s at %s"
                           % (row.x[0], row.x[1], row.W, what, mp.nstr(x[0], 17), mp.nstr(x[1], 17),
                              mp.nstr(want.W, 17)))
                return

    def check_ordinary(self, row: Row, reference: ps.Branch, n: int, size: int) -> None:
        self.check_coexistence(row)
        self.check_stability(row)
        if n % STRIDE == 0 or n in (1, size - 2):
            U = [ps.logit(x) for x in row.x] + [math.log(row.W)]
            try:
                tie = self.diagram.tie_line(reference, U)
            except ref.NoConvergence as e:
                self.fault(row, "the reference has no %s tie line there: %s" % (row.branch, e))
                return
            self.check_point(row, tie, "tie line")

    def check_azeotrope(self, row: Row, reference: ps.Branch, n: int, size: int) -> None:
        if row.x[0] != row.x[1]:
            self.fault(row, "an azeotrope with two fractions %r" % (row.x,))
        found = [z for z in reference.azeotropes if abs(float(z.W) / row.W - 1) < VALUE_TOL
                 and abs(float(z.x1) - row.x[0]) < VALUE_TOL]
        if not found:
            self.fault(row, "no azeotrope of the reference at %r, %r" % (row.x[0], row.W))

    def check_critical(self, row: Row, reference: ps.Branch, n: int, size: int) -> None:
        # A branch between two critical points (an island) has one at each end: the nearer is this row's.
        ends = [e.critical for e in (reference.start, reference.end) if e.critical is not None]
        c = min(ends, key=lambda e: abs(mpf(row.W) / e.W - 1), default=None)
        if c is None or abs(mpf(row.x[0]) - c.x1) > CRITICAL_TOL or abs(mpf(row.W) / c.W - 1) > CRITICAL_TOL:
            self.fault(row, "critical point at %r, %r; the reference's %s"
                       % (row.x[0], row.W, c and "%s, %s" % (mp.nstr(c.x1, 17), mp.nstr(c.W, 17))))
            return
        step = ref.hk_newton_step(self.mix, self.mode, self.cond, row.x[0], row.W)
        if max(step) > CRITICAL_TOL:
            self.fault(row, "a Newton step on the Heidemann-Khalil conditions moves x1 by %s and the value by "
                       "%s relative" % (mp.nstr(step[0], 3), mp.nstr(step[1], 3)))

    def check_three_phase(self, row: Row, reference: ps.Branch, n: int, size: int) -> None:
        end = reference.start if reference.start.kind == ps.THREE_PHASE else reference.end
        tp = end.three_phase
        self.check_point(row, tp.tie(reference.name), "three-phase point")
        self.check_coexistence(row)

    def check_end(self, row: Row, reference: ps.Branch, n: int, size: int) -> None:
        if row.x[0] == row.x[1] and row.x[0] in (0.0, 1.0):
            i = 0 if row.x[0] == 1.0 else 1
            sat = self.diagram.saturation[i]
            if sat is None or abs(mpf(row.W) / sat - 1) > VALUE_TOL:
                self.fault(row, "pure end at %r; the reference's saturation %s"
                           % (row.W, sat and mp.nstr(sat, 17)))
            return
        if row.W != self.diagram.bound:
            self.fault(row, "an end inside the diagram at %r (the bound is %r)" % (row.W, self.diagram.bound))
            return
        self.check_coexistence(row)
        self.check_stability(row)
        end = reference.start if reference.start.W == row.W else reference.end
        self.check_point(row, end.tie, "end at the bound")

    def check_side_of_three_phase(self, run: list[Row], reference: ps.Branch) -> None:
        """A branch that meets the three-phase line lies on one side of it,
        the reference's: it ends there, never crosses it."""
        end = next((e for e in (reference.start, reference.end) if e.kind == ps.THREE_PHASE), None)
        if end is None:
            return
        other = reference.end if end is reference.start else reference.start
        side = 1 if other.W > end.W else -1
        for row in run:
            if row.kind != ps.THREE_PHASE and (row.W - float(end.W)) * side < 0:
                self.fault(row, "on the far side of the three-phase %s %s" % (self.free_name(), mp.nstr(end.W, 12)))

    def free_name(self) -> str:
        return "pressure" if self.mode == TEMPERATURE else "temperature"


def _gibbs(ph: ref.Phase, x1):
    return sum(x * (mp.log(x) + lnphi) for x, lnphi in zip((x1, 1 - x1), ph.lnphi) if x > 0)


# ---------------------------------------------------------------------------
# Driver
# ---------------------------------------------------------------------------

def check_rows(rows: list[Row], diagram: ps.PhaseDiagram) -> list[str]:
    faults: list[str] = []
    CaseCheck(rows, diagram, faults).run()
    return faults


def check_case(sweep: str, case: Case, diagram: ps.PhaseDiagram | None = None) -> list[str]:
    p = subprocess.run([sweep, "--curves"] + case.args(), capture_output=True, timeout=TIMEOUT_S)
    if p.returncode != 0 or p.stderr:
        return ["exit %d, stderr %r" % (p.returncode, p.stderr.decode(errors="replace")[-300:])]
    faults: list[str] = []
    rows = read_csv(p.stdout, case.mode, faults)
    if faults:
        return faults
    try:
        diagram = diagram or ps.PhaseDiagram(case.c1, case.c2, case.k, case.mode, case.cond)
    except ref.NoConvergence as e:
        return ["the reference could not compute the case: %s" % e]
    return check_rows(rows, diagram)


def main() -> int:
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("norvane_sweep", help="path of the norvane-sweep command")
    ap.add_argument("--only", action="append", default=[], help="run only the case of this name (repeatable)")
    a = ap.parse_args()
    unknown = set(a.only) - {c.name for c in CASES}
    if unknown:
        ap.error("no such case: %s" % ", ".join(sorted(unknown)))
    failed = 0
    chosen = [c for c in CASES if not a.only or c.name in a.only]
    for case in chosen:
        t0 = time.perf_counter()
        faults = check_case(a.norvane_sweep, case)
        failed += bool(faults)
        print("%s  %-40s [%.1f s]" % ("FAIL" if faults else "PASS", case.name, time.perf_counter() - t0), flush=True)
        for text in faults[:8]:
            print("      " + text)
        if len(faults) > 8:
            print("      ... and %d more" % (len(faults) - 8))
    print("%d passed, %d failed" % (len(chosen) - failed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
