#!/usr/bin/env python3
"""Runs `norvane-sweep --envelope` on a table of cases and checks its CSV
against the independent mpmath reference (envelope_reference.py) and against
identities that hold whatever computed the numbers:

  * the CSV: byte-order mark, header, LF line ends, one row per grid point
    with x1 exactly i/div, the extra rows in order of liquid fraction,
    numbers in shortest round-trip form, empty values for single-phase;
  * every status, against the reference's bubble points and tangent-plane
    stability;
  * at every row with values: equal fugacities of both components in liquid
    and vapour to 1e-12, recomputed in mpmath from the row's own numbers;
  * on a subset of rows: pressure or temperature (relative) and y1
    (absolute) within 1e-9 of the reference's bubble point where the
    liquid first boils: where the curve folds back in x1, or in an island
    (constant pressure above both critical pressures), the highest of its
    bubble pressures or the lowest of its bubble temperatures;
  * pure ends: Maxwell's equal-area rule;
  * critical rows: x1 = y1, within 1e-8 of the reference's critical point,
    and one Newton step on the Heidemann-Khalil conditions moves them less
    than 1e-8;
  * azeotrope rows: within 1e-9 of the reference's azeotrope;
  * the Gibbs-Duhem equations of both phases between neighbouring rows;
  * where two liquids coexist (the rows then come from the complete
    diagram): the statuses liquid-liquid, three-phase and split-throughout
    against the independent complete diagram (phase_split_reference.py),
    every row's phases coexisting and stable, and `--curves` of the same
    case checked as check_curves.py checks it.

Usage: check_envelope.py PATH/TO/norvane-sweep [--only CASE-NAME ...]
Prints one PASS/FAIL line per case (with the first few faults) and
"N passed, M failed"; exits 1 when any case failed.
"""

from __future__ import annotations

import argparse
import math
import os
import subprocess
import sys
import tempfile
import time
from dataclasses import dataclass, field

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import envelope_reference as ref  # noqa: E402
from envelope_reference import mp, mpf  # noqa: E402

TIMEOUT_S = 120
BOM = b"\xef\xbb\xbf"
HEADER = {ref.TEMPERATURE: "LiqPhase_Fract,GasPhase_Fract,Pressure,Status",
          ref.PRESSURE: "LiqPhase_Fract,GasPhase_Fract,Temperature,Status"}
# Where two liquids coexist: the phase change met first from the liquid side.
LIQUID_LIQUID, THREE_PHASE, SPLIT_THROUGHOUT = "liquid-liquid", "three-phase", "split-throughout"
GRID_STATUSES = {ref.TWO_PHASE, ref.SINGLE_PHASE, ref.SPLIT_LIQUID, LIQUID_LIQUID, THREE_PHASE, SPLIT_THROUGHOUT}
EXTRA_STATUSES = {ref.CRITICAL, ref.AZEOTROPE}

FUGACITY_TOL = mpf("1e-12")
VALUE_TOL = mpf("1e-9")
CRITICAL_TOL = mpf("1e-8")
EQUAL_AREA_TOL = mpf("1e-12")

BUILTIN_REVERSED = ["--tc1", "512.6", "--pc1", "79.8", "--w1", "0.556",
                    "--tc2", "304.3", "--pc2", "72.8", "--w2", "0.228"]
ETHANE_PROPANE = ["--tc1", "305.3", "--pc1", "48.2", "--w1", "0.099",
                  "--tc2", "369.8", "--pc2", "41.9", "--w2", "0.152"]
# Carbon dioxide as built in; ethanol 513.9 K, 61.4 bar, 0.644; ethane as above.
CO2_ETHANOL = ["--tc2", "513.9", "--pc2", "60.6", "--w2", "0.644"]
CO2_ETHANE = ["--tc2", "305.3", "--pc2", "48.2", "--w2", "0.099"]


@dataclass
class Case:
    name: str
    args: list[str]
    must_show: set[str]                 # statuses the case is there to exercise
    extra_rows: list[int] = field(default_factory=list)   # grid rows always checked in full
    stride: int = 5                     # every stride-th grid row is checked in full
    sample_stride: int = 1              # every such grid row's status and fugacities are checked (and the
                                        # rows beside a change of status, and every extra row)
    two_liquids: bool = False           # the rows come from the complete diagram (two liquids coexist)
    fails_with: str = ""                # the run must end with exit 1 and a message holding this


# Real pairs. Critical temperature (K), critical pressure (atm) and acentric
# factor of each component from the fluid files of CoolProp (dev/fluids/
# <Name>.json at commit ea27c6394887390270a03dcd0ad00a1274be4efc, MIT
# licence, notice in tests/reference/DATA-SOURCES.md): the critical state and
# acentric factor of the reference equation of state cited there, pressures
# converted from Pa at 101325 Pa/atm.
ACETONE = ["508.1", "46.385394", "0.3071"]               # Acetone.json, Lemmon-JCED-2006
WATER = ["647.096", "217.75475", "0.3442920843"]          # Water.json, Wagner-JPCRD-2002
BENZENE = ["562.02", "48.300025", "0.2108369732700151"]   # Benzene.json, Thol-HTHP-2012
TOLUENE = ["591.75", "40.720454", "0.2657"]               # Toluene.json, Lemmon-JCED-2006
CARBON_DIOXIDE = ["304.1282", "72.80829", "0.22394"]      # CarbonDioxide.json, Span-JPCRD-1996
PROPYLENE = ["364.211", "44.954355", "0.146"]             # Propylene.json, Lemmon-PROPYLENE-2013
PROPANE = ["369.89", "41.956082", "0.1521"]               # n-Propane.json, Lemmon-JCED-2009
R1234YF = ["367.85", "33.401431", "0.276"]                # R1234yf.json, Lemmon-IJT-2022
R134A = ["374.21", "40.061979", "0.32684"]                # R134a.json, TillnerRoth-JPCRD-1994
CYCLOHEXANE = ["553.6", "40.290155", "0.20926"]           # CycloHexane.json, Zhou-JPCRD-2014
ISOBUTANE = ["407.817", "35.815445", "0.183531783208"]    # IsoButane.json, Buecker-JPCRD-2006B
BUTANE = ["425.125", "37.463607", "0.200810094644"]       # n-Butane.json, Buecker-JPCRD-2006B


def pair_args(one: list[str], two: list[str]) -> list[str]:
    return ["--tc1", one[0], "--pc1", one[1], "--w1", one[2], "--tc2", two[0], "--pc2", two[1], "--w2", two[2]]


# Pairs of close critical temperatures, scanned at 19 temperatures between
# them (with k: propylene-propane 0.0078, the others 0, chosen for the test).
CLOSE_PAIRS = [("propylene-propane", PROPYLENE, PROPANE, "0.0078"), ("R1234yf-R134a", R1234YF, R134A, "0"),
               ("cyclohexane-benzene", CYCLOHEXANE, BENZENE, "0"), ("isobutane-n-butane", ISOBUTANE, BUTANE, "0")]

CASES = [
    Case("built-in pair 300 K", [], {ref.TWO_PHASE}, [96, 97, 98, 99]),
    Case("built-in pair 450 K (critical point)", ["--temperature", "450"],
         {ref.TWO_PHASE, ref.CRITICAL, ref.SINGLE_PHASE}),
    Case("built-in pair 350 K (grid point 0.0009 from critical)", ["--temperature", "350"],
         {ref.TWO_PHASE, ref.CRITICAL, ref.SINGLE_PHASE}),
    Case("typed order reversed 450 K div 7", BUILTIN_REVERSED + ["--temperature", "450", "--div", "7"],
         {ref.TWO_PHASE, ref.CRITICAL, ref.SINGLE_PHASE}),
    Case("built-in pair 5 atm", ["--pressure", "5"], {ref.TWO_PHASE}),
    Case("built-in pair 9.5 atm div 40", ["--pressure", "9.5", "--div", "40"], {ref.TWO_PHASE}),
    Case("built-in pair 10 atm div 20", ["--pressure", "10", "--div", "20"], {ref.TWO_PHASE}),
    Case("built-in pair 76 atm (critical near x1 = 1)", ["--pressure", "76"],
         {ref.TWO_PHASE, ref.CRITICAL, ref.SINGLE_PHASE}),
    Case("ethane-propane k 0.1 300 K", ETHANE_PROPANE + ["--k", "0.1", "--temperature", "300"],
         {ref.TWO_PHASE}),
    Case("carbon dioxide-ethanol k 0.1 290 K (two liquids)",
         CO2_ETHANOL + ["--k", "0.1", "--temperature", "290"], {ref.TWO_PHASE, LIQUID_LIQUID, ref.CRITICAL},
         two_liquids=True),
    Case("carbon dioxide-ethane k 0.13 250 K (azeotrope)",
         CO2_ETHANE + ["--k", "0.13", "--temperature", "250", "--div", "50"],
         {ref.TWO_PHASE, ref.AZEOTROPE}),
    Case("built-in pair 600 K (no two-phase region)", ["--temperature", "600", "--div", "10"],
         {ref.SINGLE_PHASE}),
    # Above both critical pressures: an island between two critical points.
    # At 100 atm the liquid 0.16, beside the critical point near 0.168, boils
    # at two temperatures (495.6 and 497.2 K) and must be reported at the
    # lower, where it first boils when heated.
    Case("built-in pair 100 atm div 25 (island)", ["--pressure", "100", "--div", "25"],
         {ref.TWO_PHASE, ref.CRITICAL, ref.SINGLE_PHASE}, stride=2),
    Case("built-in pair 150 atm div 20 (island)", ["--pressure", "150", "--div", "20"],
         {ref.TWO_PHASE, ref.CRITICAL, ref.SINGLE_PHASE}, stride=2),
    # The liquid splits beside an S in the bubble curve: near x1 = 0.62 at
    # 323 K three bubble pressures (0.625 boils first at 90.90 atm, not at
    # 90.21 or 90.19); near 0.925 at 70 atm two bubble temperatures before
    # the critical point (506.50 K, not 508.82 K).
    # Beyond the critical point near 0.753 the liquids 0.79 to 0.95 boil near
    # 90 atm on a second stretch of bubble curve that the curve from pure
    # ethanol never reaches (envelope_reference follows only that curve, and
    # would call them single-phase): that stretch lies beyond a three-phase
    # line near 89.9 atm, and 0.753 is where two liquids become one.
    Case("carbon dioxide-ethanol k 0.1 323 K div 40 (two liquids)",
         CO2_ETHANOL + ["--k", "0.1", "--temperature", "323", "--div", "40"],
         {ref.TWO_PHASE, LIQUID_LIQUID, ref.CRITICAL, ref.SINGLE_PHASE}, two_liquids=True),
    # The bubble curve folds, and below it lie two liquids: the phase-split
    # reference finds a three-phase line at 309.679 K and a liquid-liquid
    # branch from it down to the floor (152.15 K), whose liquids there are
    # 0.0026 and 0.9449. Once the run ended saying the liquid 0.025 splits at
    # the floor (the branch from the three-phase line turned back short of
    # it, past its narrowest tie line); now the liquids' rows are where they
    # split.
    Case("carbon dioxide-ethanol k 0.1 70 atm div 40 (bubble curve folds)",
         CO2_ETHANOL + ["--k", "0.1", "--pressure", "70", "--div", "40"],
         {ref.TWO_PHASE, LIQUID_LIQUID, THREE_PHASE, ref.CRITICAL, ref.SINGLE_PHASE}, two_liquids=True),
    Case("built-in pair 200 atm div 10 (above the critical locus)", ["--pressure", "200", "--div", "10"],
         {ref.SINGLE_PHASE}),
    # Pairs that barely mix (once a "critical point" at x1 = 5e-30 and the rest
    # single-phase, with exit 0; then an end saying the liquid splits): the
    # curve from water meets a three-phase line while the liquid takes up
    # hardly any of the other component. (Carbon dioxide and water at 70 atm,
    # which the program also draws whole, is not here: the complete
    # reference's hull does not converge there; nor k 0.1 at 298 K, where the
    # reference lists its liquid-liquid branch twice.)
    Case("acetone-water 1 atm (two liquids)", pair_args(ACETONE, WATER) + ["--pressure", "1"],
         {ref.TWO_PHASE, LIQUID_LIQUID, THREE_PHASE}, two_liquids=True),
    Case("acetone-water 350 K (two liquids)", pair_args(ACETONE, WATER) + ["--temperature", "350"],
         {ref.TWO_PHASE, LIQUID_LIQUID, THREE_PHASE}, two_liquids=True),
    Case("benzene-water 1 atm (two liquids)", pair_args(BENZENE, WATER) + ["--pressure", "1"],
         {ref.TWO_PHASE, LIQUID_LIQUID, THREE_PHASE}, two_liquids=True),
    Case("toluene-water 450 K (two liquids)", pair_args(TOLUENE, WATER) + ["--temperature", "450"],
         {ref.TWO_PHASE, LIQUID_LIQUID, THREE_PHASE}, two_liquids=True),
    Case("carbon dioxide-water k 0.0952 298.15 K (two liquids)",
         pair_args(CARBON_DIOXIDE, WATER) + ["--k", "0.0952", "--temperature", "298.15"],
         {ref.TWO_PHASE, THREE_PHASE}, two_liquids=True),
    Case("carbon dioxide-water k 0.1 373 K div 20 (split throughout)",
         pair_args(CARBON_DIOXIDE, WATER) + ["--k", "0.1", "--temperature", "373", "--div", "20"],
         {ref.TWO_PHASE, SPLIT_THROUGHOUT, ref.SINGLE_PHASE}, two_liquids=True),
    # Narrow lenses between the critical temperatures of close pairs.
    Case("propylene-propane k 0.0078 367 K (narrow lens)",
         pair_args(PROPYLENE, PROPANE) + ["--k", "0.0078", "--temperature", "367"],
         {ref.TWO_PHASE, ref.CRITICAL, ref.SINGLE_PHASE}, [37]),
    Case("R1234yf-R134a 371 K div 40 (narrow lens)", pair_args(R1234YF, R134A) + ["--temperature", "371", "--div", "40"],
         {ref.TWO_PHASE, ref.CRITICAL, ref.SINGLE_PHASE}, stride=2),
    Case("cyclohexane-benzene 558 K div 40 (narrow lens)",
         pair_args(CYCLOHEXANE, BENZENE) + ["--temperature", "558", "--div", "40"],
         {ref.TWO_PHASE, ref.CRITICAL, ref.SINGLE_PHASE}, stride=2),
    Case("isobutane-n-butane 416 K div 40 (narrow lens)",
         pair_args(ISOBUTANE, BUTANE) + ["--temperature", "416", "--div", "40"],
         {ref.TWO_PHASE, ref.CRITICAL, ref.SINGLE_PHASE}, stride=2),
    # A fine grid beside the critical point (once failed at 0.5161 on this grid).
    Case("built-in pair 450 K div 10000 (fine grid)", ["--temperature", "450", "--div", "10000"],
         {ref.TWO_PHASE, ref.CRITICAL, ref.SINGLE_PHASE}, stride=500, sample_stride=100),
    # Just above methanol's critical pressure: islands whose critical point
    # lies within 0.01 of pure methanol.
    Case("built-in pair 79.85 atm div 50 (island)", ["--pressure", "79.85", "--div", "50"],
         {ref.TWO_PHASE, ref.CRITICAL, ref.SINGLE_PHASE}, stride=5),
    Case("built-in pair 80.8 atm div 50 (island)", ["--pressure", "80.8", "--div", "50"],
         {ref.TWO_PHASE, ref.CRITICAL, ref.SINGLE_PHASE}, stride=5),
]


# ---------------------------------------------------------------------------
# Running the command and reading its CSV
# ---------------------------------------------------------------------------

def reference_setup(args: list[str]):
    """(component 1, component 2, k, mode, condition, div) as norvane-sweep
    reads them from args (its defaults where an option is left out)."""
    v = dict(zip(args[::2], args[1::2]))
    b1, b2 = ref.BUILTIN
    c1 = ref.Component(float(v.get("--tc1", b1.Tc)), float(v.get("--pc1", b1.Pc)), float(v.get("--w1", b1.w)))
    c2 = ref.Component(float(v.get("--tc2", b2.Tc)), float(v.get("--pc2", b2.Pc)), float(v.get("--w2", b2.w)))
    if "--pressure" in v:
        mode, cond = ref.PRESSURE, float(v["--pressure"])
    else:
        mode, cond = ref.TEMPERATURE, float(v.get("--temperature", 300))
    return c1, c2, float(v.get("--k", 0)), mode, cond, int(v.get("--div", 100))


@dataclass
class Row:
    line: int
    x1: float
    y1: float | None
    W: float | None
    status: str


def significant_digits(text: str) -> str:
    mantissa = text.lower().lstrip("-").split("e")[0].replace(".", "")
    return mantissa.lstrip("0").rstrip("0") or "0"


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
        if len(cells) != 4:
            faults.append("line %d: %d fields" % (n, len(cells)))
            continue
        numbers = []
        for text in cells[:3]:
            if text == "":
                numbers.append(None)
                continue
            try:
                value = float(text)
            except ValueError:
                faults.append("line %d: %r is not a number" % (n, text))
                value = None
            else:
                if text.strip() != text or significant_digits(text) != significant_digits(repr(value)):
                    faults.append("line %d: %r is not the shortest round-trip form" % (n, text))
            numbers.append(value)
        rows.append(Row(n, numbers[0], numbers[1], numbers[2], cells[3]))
    return rows


# ---------------------------------------------------------------------------
# Checks of one case
# ---------------------------------------------------------------------------

class CaseCheck:
    def __init__(self, case: Case, rows: list[Row], env: ref.Envelope | None, div: int, faults: list[str]):
        """Without env (the bubble-curve reference), only the layout is checked."""
        self.case, self.rows, self.env, self.div = case, rows, env, div
        if env is not None:
            self.mix, self.mode, self.cond = env.mix, env.mode, env.cond
        self.faults = faults
        self.grid = [r for r in rows if r.status not in EXTRA_STATUSES]

    def fault(self, row: Row | None, text: str) -> None:
        self.faults.append(("line %d (x1 %r): " % (row.line, row.x1) if row else "") + text)

    def run(self) -> None:
        self.check_layout()
        if self.faults:
            return
        self.check_statuses()
        grid_index = {id(r): i for i, r in enumerate(self.grid)}
        for row in self.rows:
            i = grid_index.get(id(row))
            if row.status != ref.SINGLE_PHASE and (i is None or i in self.sampled):
                self.check_fugacities(row)
        for i in sorted(self.rows_to_recompute()):
            self.check_bubble_point(self.grid[i])
        self.check_pure_ends()
        self.check_extra_rows()
        self.check_gibbs_duhem()

    def check_layout(self) -> None:
        if len(self.grid) != self.div + 1:
            self.fault(None, "%d grid rows for %d divisions" % (len(self.grid), self.div))
            return
        for i, row in enumerate(self.grid):
            if row.x1 != i / self.div:
                self.fault(row, "grid row %d is not at x1 = %r" % (i, i / self.div))
        for row in self.rows:
            if row.status not in GRID_STATUSES | EXTRA_STATUSES:
                self.fault(row, "unknown status %r" % row.status)
            elif row.x1 is None:
                self.fault(row, "no liquid fraction")
            elif (row.status == ref.SINGLE_PHASE) != (row.y1 is None and row.W is None):
                self.fault(row, "%s with values %r, %r" % (row.status, row.y1, row.W))
            elif (row.status == SPLIT_THROUGHOUT) != (row.y1 is None and row.W is not None):
                self.fault(row, "%s with values %r, %r" % (row.status, row.y1, row.W))
            elif row.status not in (ref.SINGLE_PHASE, SPLIT_THROUGHOUT) and (row.y1 is None or row.W is None):
                self.fault(row, "%s without values" % row.status)
        xs = [r.x1 for r in self.rows if r.x1 is not None]
        if any(b < a for a, b in zip(xs, xs[1:])):
            self.fault(None, "rows not in order of liquid fraction")

    def check_statuses(self) -> None:
        n, stride = self.div, self.case.sample_stride
        self.sampled = set(range(0, n + 1, stride)) | {n}
        for i in range(n):
            if self.grid[i].status != self.grid[i + 1].status:
                self.sampled |= {j for j in range(i - 2, i + 4) if 0 <= j <= n}
        for i in sorted(self.sampled):
            row = self.grid[i]
            want = self.env.status(row.x1)
            if row.status not in want:
                bp = self.env.bubble(row.x1, ref.FLOAT) if ref.SINGLE_PHASE not in want else None
                detail = (", reference bubble point y1 %.12g, %.12g" % (bp.y1, bp.W)) if bp else ""
                self.fault(row, "status %s, reference %s%s" % (row.status, "/".join(sorted(want)), detail))
        shown = {r.status for r in self.rows}
        for status in self.case.must_show - shown:
            self.fault(None, "the case shows no %s row" % status)

    def rows_to_recompute(self) -> set[int]:
        n = self.div
        picked = {0, n} | set(range(0, n + 1, self.case.stride)) | {i for i in self.case.extra_rows if i <= n}
        for i in range(n):
            if self.grid[i].status != self.grid[i + 1].status:
                picked |= {max(i - 1, 0), i, i + 1, min(i + 2, n)}
        return {i for i in picked if self.grid[i].status != ref.SINGLE_PHASE}

    def check_fugacities(self, row: Row) -> None:
        """Equal fugacities to 1e-12, plus what rounding the row's numbers to
        doubles can change: a vapour of 0.99992 carbon dioxide states its
        8e-5 methanol only to 1.4e-12.  Two units in the last place of each
        number are allowed for; the fugacity coefficients and ln f/ln W
        (below 50) move far less than the mole fractions' logarithms."""
        gaps = ref.fugacity_gaps(self.mix, self.mode, self.cond, row.x1, row.y1, row.W)
        fractions = ((row.x1, row.y1), (1 - row.x1, 1 - row.y1))
        for i, gap in gaps.items():
            x, y = fractions[i]
            rounding = 2 * math.ulp(row.x1) / x + 2 * math.ulp(row.y1) / y + 100 * math.ulp(row.W) / row.W
            if not abs(gap) <= FUGACITY_TOL + rounding:
                self.fault(row, "fugacities of component %d differ by %s relative (rounding the row's "
                           "numbers explains %.2g)" % (i + 1, mp.nstr(abs(gap), 3), rounding))

    def check_bubble_point(self, row: Row) -> None:
        bp = self.env.bubble(row.x1)
        if bp is None:
            return   # reported by the status check
        dW = abs(mpf(row.W) / bp.W - 1)
        dy = abs(mpf(row.y1) - bp.y1)
        if dW > VALUE_TOL or dy > VALUE_TOL:
            self.fault(row, "y1 %r, %r; reference %s, %s (off by %s and %s relative)"
                       % (row.y1, row.W, mp.nstr(bp.y1, 17), mp.nstr(bp.W, 17),
                          mp.nstr(dy, 3), mp.nstr(dW, 3)))

    def check_pure_ends(self) -> None:
        for row, i in ((self.grid[0], 1), (self.grid[-1], 0)):
            if row.status == ref.SINGLE_PHASE:
                continue
            T, P = ref.conditions(self.mode, mpf(self.cond), mpf(row.W))
            residual = ref.equal_area_residual(self.mix, i, T, P)
            if abs(residual) > EQUAL_AREA_TOL:
                self.fault(row, "pure end breaks the equal-area rule by %s relative" % mp.nstr(residual, 3))

    def check_extra_rows(self) -> None:
        for status, found in ((ref.CRITICAL, self.env.critical_points), (ref.AZEOTROPE, self.env.azeotropes)):
            rows = [r for r in self.rows if r.status == status]
            if len(rows) != len(found):
                self.fault(None, "%d %s rows, the reference finds %d at x1 %s"
                           % (len(rows), status, len(found), [mp.nstr(f.x1, 10) for f in found]))
                continue
            tol = CRITICAL_TOL if status == ref.CRITICAL else VALUE_TOL
            for row, point in zip(rows, found):
                dx, dW = abs(mpf(row.x1) - point.x1), abs(mpf(row.W) / point.W - 1)
                if dx > tol or dW > tol or abs(row.y1 - row.x1) > tol:
                    self.fault(row, "%s at x1 %r, y1 %r, %r; reference x1 %s, %s"
                               % (status, row.x1, row.y1, row.W, mp.nstr(point.x1, 17), mp.nstr(point.W, 17)))
            for row in rows if status == ref.CRITICAL else []:
                step = ref.hk_newton_step(self.mix, self.mode, self.cond, row.x1, row.W)
                if max(step) > CRITICAL_TOL:
                    self.fault(row, "a Newton step on the Heidemann-Khalil conditions moves x1 by %s and "
                               "the %s by %s relative" % (mp.nstr(step[0], 3), self.free_name(), mp.nstr(step[1], 3)))

    def free_name(self) -> str:
        return "pressure" if self.mode == ref.TEMPERATURE else "temperature"

    def check_gibbs_duhem(self) -> None:
        """From a row to the next the change of P (or T) must follow the
        slopes that both phases' Gibbs-Duhem equations give at the two rows,
        to the trapezoid rule's accuracy: h^3/12 times the third derivative,
        which the slope changes over the neighbouring steps bound."""
        h = 1 / self.div
        critical = [float(c.x1) for c in self.env.critical_points]
        for i in range(0, self.div, max(10, self.case.sample_stride)):
            four = self.grid[max(i - 1, 0):i + 3]
            if (len(four) < 4 or any(r.status == ref.SINGLE_PHASE or not 0 < r.x1 < 1 for r in four)
                    or any(abs(r.x1 - xc) < 0.01 for r in four for xc in critical)):
                continue
            before, s0, s1, after = (coexistence_slope(self.mix, self.mode, self.cond, r) for r in four)
            a, b = four[1], four[2]
            trapezoid = h * (s0 + s1) / 2
            tol = h * max(abs(s0 - before), abs(s1 - s0), abs(after - s1)) + 1e-9 * abs(a.W)
            if abs((b.W - a.W) - trapezoid) > tol:
                self.fault(a, "to the next row the %s changes by %.10g; the Gibbs-Duhem slopes %.6g and "
                           "%.6g give %.10g" % (self.free_name(), b.W - a.W, s0, s1, trapezoid))


def coexistence_slope(mix: ref.Mixture, mode, cond, row: Row) -> float:
    """dW/dx1 along the bubble curve at the row, W being P or T.  Subtracting
    the Gibbs-Duhem equations of liquid and vapour, sum x_i dln f_i = (v/RT) dP
    at constant T or -(h_res/RT^2) dT at constant P, gives
        sum (y_i - x_i) dln f_i = sum y_i (dln f_i^V/dW - dln f_i^L/dW) dW,
    where dln f_i = dln f_i^L/dx1 dx1 + dln f_i^L/dW dW on the curve."""
    cond, x1, y1, W = mpf(cond), mpf(row.x1), mpf(row.y1), mpf(row.W)

    def ln_f(pick, z, W):
        T, P = ref.conditions(mode, cond, W)
        ph = pick(T, P, z)
        return [mp.log(z) + ph.lnphi[0] + mp.log(P), mp.log(1 - z) + ph.lnphi[1] + mp.log(P)]

    def derivative(f, at, h):
        return [(p - q) / (2 * h) for p, q in zip(f(at + h), f(at - h))]

    d_x = derivative(lambda z: ln_f(mix.liquid, z, W), x1, mpf("1e-15"))
    d_WL = derivative(lambda w: ln_f(mix.liquid, x1, w), W, W * mpf("1e-15"))
    d_WV = derivative(lambda w: ln_f(mix.vapour, y1, w), W, W * mpf("1e-15"))
    y, x = (y1, 1 - y1), (x1, 1 - x1)
    along = sum((y[i] - x[i]) * d_x[i] for i in (0, 1))
    across = sum(y[i] * (d_WV[i] - d_WL[i]) for i in (0, 1))
    return float(along / across)


# ---------------------------------------------------------------------------
# Driver
# ---------------------------------------------------------------------------

def run(cmd: list[str]) -> subprocess.CompletedProcess:
    return subprocess.run(cmd, capture_output=True, timeout=TIMEOUT_S)


def check_two_liquids(sweep: str, case: Case, rows: list[Row], faults: list[str]) -> None:
    """Rows from the complete diagram, against the independent complete
    diagram: the layout; each two-phase and liquid-liquid row's phases
    coexisting and stable; each three-phase row at a three-phase point of the
    reference (value and vapour within 1e-8) and between its liquids; each
    split-throughout row at the bound, between the two phases of a branch
    that ends there; the statuses the case is there to show; and --curves of
    the same case as check_curves.py checks it."""
    import check_curves as curves   # it imports this module's CSV helpers
    import phase_split_reference as ps
    c1, c2, k, mode, cond, div = reference_setup(case.args)
    CaseCheck(case, rows, None, div, faults).check_layout()
    try:
        diagram = ps.PhaseDiagram(c1, c2, k, mode, cond)
    except ref.NoConvergence as e:
        faults.append("the reference could not compute the case: %s" % e)
        return
    rowcheck = curves.CaseCheck([], diagram, faults)
    for row in rows:
        if row.status in (ref.TWO_PHASE, LIQUID_LIQUID) and 0 < row.x1 < 1:
            branch = ps.LIQUID_LIQUID if row.status == LIQUID_LIQUID else ps.LIQUID_VAPOUR
            as_curve = curves.Row(row.line, branch, tuple(sorted((row.x1, row.y1)))
                                  if branch == ps.LIQUID_LIQUID else (row.x1, row.y1), row.W, ps.ORDINARY)
            rowcheck.check_coexistence(as_curve)
            rowcheck.check_stability(as_curve)
        elif row.status == THREE_PHASE:
            near = [t for t in diagram.three_phase if abs(float(t.W) / row.W - 1) < 1e-8]
            if not near:
                faults.append("line %d: no three-phase point of the reference at %r (it has %s)"
                              % (row.line, row.W, [mp.nstr(t.W, 12) for t in diagram.three_phase]))
                continue
            x = [float(ps.fraction(u, ref.MP)) for u in near[0].u]
            vapour = x.pop()
            if abs(row.y1 - vapour) > 1e-8 or not x[0] < row.x1 < x[1]:
                faults.append("line %d: x1 %r, vapour %r; the reference's three-phase liquids %s, vapour %r"
                              % (row.line, row.x1, row.y1, x, vapour))
        elif row.status == SPLIT_THROUGHOUT:
            ends = [b.end if b.end.W == diagram.bound else b.start for b in diagram.branches
                    if diagram.bound in (b.end.W, b.start.W)]
            spans = [sorted(float(f) for f in e.tie.x1) for e in ends if e.tie is not None]
            if row.W != diagram.bound or not any(lo < row.x1 < hi for lo, hi in spans):
                faults.append("line %d: split throughout at %r; the reference's bound %r, its ties there %s"
                              % (row.line, row.W, diagram.bound, spans))
    for status in case.must_show - {r.status for r in rows}:
        faults.append("the case shows no %s row" % status)
    p = run([sweep, "--curves"] + case.args)
    if p.returncode != 0 or p.stderr:
        faults.append("--curves: exit %d, stderr %r" % (p.returncode, p.stderr.decode(errors="replace")[-300:]))
        return
    curve_faults: list[str] = []
    curve_rows = curves.read_csv(p.stdout, mode, curve_faults)
    if not curve_faults:
        curve_faults = curves.check_rows(curve_rows, diagram)
    faults += ["--curves: " + text for text in curve_faults]


def check_case(sweep: str, case: Case) -> list[str]:
    faults: list[str] = []
    c1, c2, k, mode, cond, div = reference_setup(case.args)
    p = run([sweep, "--envelope"] + case.args)
    if case.fails_with:
        said = p.stderr.decode(errors="replace")
        if p.returncode != 1 or case.fails_with not in said or p.stdout:
            return ["exit %d, stderr %r; expected exit 1 saying %r" % (p.returncode, said[-300:], case.fails_with)]
        return []
    if p.returncode != 0 or p.stderr:
        return ["exit %d, stderr %r" % (p.returncode, p.stderr.decode(errors="replace")[-300:])]
    rows = read_csv(p.stdout, mode, faults)
    if faults:
        return faults
    if case.two_liquids:
        check_two_liquids(sweep, case, rows, faults)
        return faults
    try:
        env = ref.Envelope(c1, c2, k, mode, cond)
    except ref.NoConvergence as e:
        return ["the reference could not compute the case: %s" % e]
    CaseCheck(case, rows, env, div, faults).run()
    return faults


def scan_cases(pair) -> list[Case]:
    """The close pair at 19 temperatures evenly between its critical
    temperatures, div 10: each row's status, the rows beside the critical
    point and the critical point itself checked in full."""
    name, one, two, k = pair
    t1, t2 = float(one[0]), float(two[0])
    return [Case("%s %.6g K" % (name, t1 + (t2 - t1) * j / 20),
                 pair_args(one, two) + ["--k", k, "--temperature", repr(t1 + (t2 - t1) * j / 20), "--div", "10"],
                 {ref.CRITICAL}, stride=10) for j in range(1, 20)]


def check_scan(sweep: str, pair) -> list[str]:
    faults = []
    for case in scan_cases(pair):
        faults += ["%s: %s" % (case.name, text) for text in check_case(sweep, case)]
    return faults


def check_command_line(sweep: str) -> list[str]:
    """--output writes what stdout shows; bad arguments exit 2 without output."""
    faults = []
    args = [sweep, "--envelope", "--temperature", "450", "--div", "10"]
    shown = run(args)
    with tempfile.TemporaryDirectory() as d:
        path = os.path.join(d, "envelope.csv")
        written = run(args + ["--output", path])
        if written.returncode != 0 or written.stdout:
            faults.append("--output: exit %d, %d bytes on stdout" % (written.returncode, len(written.stdout)))
        elif not os.path.exists(path) or open(path, "rb").read() != shown.stdout:
            faults.append("--output wrote other bytes than stdout shows")
    bad = run([sweep, "--envelope", "--temperature", "warm"])
    if bad.returncode != 2 or bad.stdout or len(bad.stderr.decode(errors="replace").strip().splitlines()) < 1:
        faults.append("a temperature that is no number: exit %d, %d bytes on stdout"
                      % (bad.returncode, len(bad.stdout)))
    return faults


def main() -> int:
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("norvane_sweep", help="path of the norvane-sweep command")
    ap.add_argument("--only", action="append", default=[], help="run only the case of this name (repeatable)")
    a = ap.parse_args()
    unknown = set(a.only) - {c.name for c in CASES}
    if unknown:
        ap.error("no such case: %s" % ", ".join(sorted(unknown)))
    checks = [(c.name, lambda c=c: check_case(a.norvane_sweep, c)) for c in CASES if not a.only or c.name in a.only]
    if not a.only:
        checks += [("scan of %s between its critical temperatures" % pair[0],
                    lambda pair=pair: check_scan(a.norvane_sweep, pair)) for pair in CLOSE_PAIRS]
        checks.append(("command line: --output and bad arguments", lambda: check_command_line(a.norvane_sweep)))
    failed = 0
    for name, check in checks:
        t0 = time.perf_counter()
        faults = check()
        failed += bool(faults)
        print("%s  %-52s [%.1f s]" % ("FAIL" if faults else "PASS", name, time.perf_counter() - t0), flush=True)
        for text in faults[:8]:
            print("      " + text)
        if len(faults) > 8:
            print("      ... and %d more" % (len(faults) - 8))
    print("%d passed, %d failed" % (len(checks) - failed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
