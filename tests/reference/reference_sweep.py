#!/usr/bin/env python3
"""Independent reference implementation of Norvane's phase-diagram sweep.

It computes the same vapour-liquid points as the C++ program (Peng-Robinson
model, Newton root finder, bubble-point iteration, constant-temperature and
constant-pressure sweeps) and prints the same CSV bytes, so that the two can
be compared byte for byte.

Bit-for-bit agreement with the C++ build rests on three things:
  * every formula is evaluated with the same operations in the same order
    and grouping as the C++ code is required to use;
  * every power is written as ``x ** 2.0`` / ``x ** 3.0``: CPython hands a
    float ** float to the C library's pow(), the same routine std::pow
    reaches, whereas x * x may round differently;
  * Python floats are IEEE doubles and CPython's +, -, *, /, math.sqrt,
    math.log and math.exp are the C operations.

Python raises where C quietly produces an infinity or a NaN (division by
zero, overflow in pow/exp, log(0), sqrt of a negative number).  The helpers
below turn those cases back into the IEEE results, so the reference follows
the C++ program into degenerate states instead of dying on them.

Usage (standard library only, Python 3.11):
  reference_sweep.py [--tc1 K] [--pc1 ATM] [--w1 W] [--tc2 K] [--pc2 ATM]
                     [--w2 W] [--k KIJ] [--temperature K | --pressure ATM]
                     [--div N]
Success: CSV bytes on stdout, exit 0.  Sweep failure: nothing on stdout,
"failed at point N" on stderr, exit 1.
"""

from __future__ import annotations

import argparse
import struct
import math
import sys
from dataclasses import dataclass, field

INF = math.inf
NAN = math.nan

R = 0.08205                 # L*atm/(mol*K)
WIDTH = 0.0001              # central-difference width of the root finder
HALF_WIDTH = WIDTH / 2.0
FLAG = 1e-06                # root finder step tolerance
SOLVER_PASS_LIMIT = 1000
BUBBLE_PASS_LIMIT = 10000
TEMPERATURE_PASS_LIMIT = 1000
CHECK_FUG = 1e-05
BUBBLE_TOL_CONST_P = 0.0001   # the constant-pressure sweep iterates ten times looser
LIQUID_START = 0.0001
VAPOUR_START = 10000.0
FALLBACK_CONST_T = 1.0
FALLBACK_CONST_P = 1.11111

# 1 + sqrt(2), 1 - sqrt(2) and 2*sqrt(2), as the nearest doubles.
SQRT2_PLUS_1 = 2.414213562373095
ONE_MINUS_SQRT2 = -0.41421356237309515
TWO_SQRT2 = 2.8284271247461903

_isfinite = math.isfinite


# ---------------------------------------------------------------------------
# IEEE-faithful replacements for the Python operations that raise.
# ---------------------------------------------------------------------------

def _div(x: float, y: float) -> float:
    try:
        return x / y
    except ZeroDivisionError:
        if x != x or x == 0.0:
            return NAN
        return math.copysign(INF, x) * math.copysign(1.0, y)


def _pow(x: float, y: float) -> float:
    # Only called with y = 2.0 or 3.0; CPython raises on overflow where pow()
    # returns a signed infinity.
    try:
        return x ** y
    except OverflowError:
        if y == 3.0:
            return math.copysign(INF, x)
        return INF


def _sqrt(x: float) -> float:
    try:
        return math.sqrt(x)
    except ValueError:
        return NAN


def _log(x: float) -> float:
    try:
        return math.log(x)
    except ValueError:
        return -INF if x == 0.0 else NAN


def _exp(x: float) -> float:
    try:
        return math.exp(x)
    except OverflowError:
        return INF


# ---------------------------------------------------------------------------
# Working state of one run.
# ---------------------------------------------------------------------------

@dataclass
class CalcState:
    Tc1: float = 0.0
    Tc2: float = 0.0
    Pc1: float = 0.0
    Pc2: float = 0.0
    k: float = 0.0
    m1: float = 0.0
    m2: float = 0.0
    b1: float = 0.0
    b2: float = 0.0
    TcA: float = 0.0
    PcA: float = 0.0
    T: float = 0.0
    a: float = 1.0
    b: float = 1.0
    ParamA: float = 1.0
    ParamB: float = 1.0
    Coeff2: float = 1.0
    Coeff1: float = 1.0
    Coeff0: float = 1.0
    Ztemp: float = 100.0
    Z: float = 100.0
    ErrorFlag: int = 0
    # Diagnostics only; they never influence a result.
    solver_log: list | None = None      # (start value, passes, failed)
    bubble_log: list | None = None      # passes of each bubble iteration


# ---------------------------------------------------------------------------
# Peng-Robinson mixture model.
# ---------------------------------------------------------------------------

def slope_m(w: float) -> float:
    return (0.37464 + 1.54226 * w) - 0.26992 * _pow(w, 2.0)


def covolume(Tc: float, Pc: float) -> float:
    return _div((0.0778 * R) * Tc, Pc)


def _attraction(T: float, m: float, Tc: float, Pc: float) -> float:
    al = _pow(1.0 + m * (1.0 - _sqrt(_div(T, Tc))), 2.0)
    return _div(((0.45724 * al) * _pow(R, 2.0)) * _pow(Tc, 2.0), Pc)


def a1(st: CalcState, T: float) -> float:
    return _attraction(T, st.m1, st.Tc1, st.Pc1)


def a2(st: CalcState, T: float) -> float:
    return _attraction(T, st.m2, st.Tc2, st.Pc2)


def mix_a(st: CalcState, T: float, E1: float, E2: float) -> float:
    A1 = a1(st, T)
    A2 = a2(st, T)
    a12 = (1.0 - st.k) * _sqrt(A1 * A2)
    return ((_pow(E1, 2.0) * A1) + (_pow(E2, 2.0) * A2)) + (((2.0 * E1) * E2) * a12)


def mix_b(st: CalcState, E1: float, E2: float) -> float:
    return E1 * st.b1 + E2 * st.b2


def _q_a(a: float, T: float, P: float) -> float:
    # R*T is formed first and then squared.
    return _div(a * P, _pow(R * T, 2.0))


def _q_b(b: float, T: float, P: float) -> float:
    return _div(b * P, R * T)


def param_a(a: float, T: float, P: float) -> float:
    return _q_a(a, T, P)


def param_b(b: float, T: float, P: float) -> float:
    return _q_b(b, T, P)


def coeff2(a: float, b: float, T: float, P: float) -> float:
    return _q_b(b, T, P) - 1.0


def coeff1(a: float, b: float, T: float, P: float) -> float:
    # The middle term is (2b)P/(RT), not 2*Q_B: the two can differ in the last bit.
    return (_q_a(a, T, P) - _div((2.0 * b) * P, R * T)) - 3.0 * _pow(_q_b(b, T, P), 2.0)


def coeff0(a: float, b: float, T: float, P: float) -> float:
    return (_pow(_q_b(b, T, P), 3.0) + _pow(_q_b(b, T, P), 2.0)) - _q_a(a, T, P) * _q_b(b, T, P)


# ---------------------------------------------------------------------------
# Cubic root finder: Newton steps with a central-difference slope.
# ---------------------------------------------------------------------------

def _solve_fast(Z: float, c2: float, c1: float, c0: float):
    """Plain-operator search; raises where C would go non-finite."""
    Z0 = 1.0
    passes = 0
    while abs(Z0 - Z) > FLAG:
        Value0 = ((Z ** 3.0 + c2 * Z ** 2.0) + c1 * Z) + c0
        Z0 = Z
        zp = Z0 + HALF_WIDTH
        Valuemax = ((zp ** 3.0 + c2 * zp ** 2.0) + c1 * zp) + c0
        zm = Z0 - HALF_WIDTH
        Valuemin = ((zm ** 3.0 + c2 * zm ** 2.0) + c1 * zm) + c0
        Slope = (Valuemax - Valuemin) / WIDTH
        Z = Z0 - Value0 / Slope
        passes += 1
        if not _isfinite(Z):
            return Z, passes, True
        if passes > SOLVER_PASS_LIMIT:
            return Z, passes, True
    return Z, passes, False


def _cubic_ieee(Z: float, c2: float, c1: float, c0: float) -> float:
    return ((_pow(Z, 3.0) + c2 * _pow(Z, 2.0)) + c1 * Z) + c0


def _solve_ieee(Z: float, c2: float, c1: float, c0: float):
    """Same search with IEEE results for overflow and division by zero."""
    Z0 = 1.0
    passes = 0
    while abs(Z0 - Z) > FLAG:
        Value0 = _cubic_ieee(Z, c2, c1, c0)
        Z0 = Z
        Valuemax = _cubic_ieee(Z0 + HALF_WIDTH, c2, c1, c0)
        Valuemin = _cubic_ieee(Z0 - HALF_WIDTH, c2, c1, c0)
        Slope = _div(Valuemax - Valuemin, WIDTH)
        Z = Z0 - _div(Value0, Slope)
        passes += 1
        # A zero slope or an overflow leaves no usable root: fail at once.
        if not _isfinite(Z):
            return Z, passes, True
        if passes > SOLVER_PASS_LIMIT:
            return Z, passes, True
    return Z, passes, False


def solver(st: CalcState) -> float:
    try:
        Z, passes, failed = _solve_fast(st.Ztemp, st.Coeff2, st.Coeff1, st.Coeff0)
    except (ArithmeticError, ValueError):
        # The search is a pure function of its inputs, so running it again
        # from the start with IEEE arithmetic gives exactly the C result.
        Z, passes, failed = _solve_ieee(st.Ztemp, st.Coeff2, st.Coeff1, st.Coeff0)
    if failed:
        st.ErrorFlag = 1
    if st.solver_log is not None:
        st.solver_log.append((st.Ztemp, passes, failed))
    return Z


# ---------------------------------------------------------------------------
# Fugacity coefficients of the phase whose state is in st.
# ---------------------------------------------------------------------------

def _fugcoeff(st: CalcState, E1: float, E2: float, which: int) -> float:
    Z = st.Z
    PA = st.ParamA
    PB = st.ParamB
    FractA = Z + SQRT2_PLUS_1 * PB
    FractB = Z + ONE_MINUS_SQRT2 * PB
    Fract = _div(FractA, FractB)
    K = _log(abs(Fract))
    A1 = a1(st, st.T)
    A2 = a2(st, st.T)
    a12 = (1.0 - st.k) * _sqrt(A1 * A2)
    if which == 1:
        s = E1 * A1 + E2 * a12
        bi = st.b1
    else:
        s = E1 * a12 + E2 * A2
        bi = st.b2
    ef = ((_div((Z - 1.0) * bi, st.b) - _log(abs(Z - PB)))
          - (_div(PA, TWO_SQRT2 * PB) * (_div(2.0 * s, st.a) - _div(bi, st.b))) * K)
    return _exp(ef)


def fugcoeff1(st: CalcState, E1: float, E2: float) -> float:
    return _fugcoeff(st, E1, E2, 1)


def fugcoeff2(st: CalcState, E1: float, E2: float) -> float:
    return _fugcoeff(st, E1, E2, 2)


def phase_evaluation(st: CalcState, E1: float, E2: float, P: float, start: float):
    """Returns (phi1, phi2, f1, f2) of the composition (E1, E2) at st.T and P."""
    T = st.T
    st.a = mix_a(st, T, E1, E2)
    st.b = mix_b(st, E1, E2)
    a = st.a
    b = st.b
    st.ParamA = param_a(a, T, P)
    st.ParamB = param_b(b, T, P)
    st.Coeff2 = coeff2(a, b, T, P)
    st.Coeff1 = coeff1(a, b, T, P)
    st.Coeff0 = coeff0(a, b, T, P)
    st.Ztemp = start
    st.Z = solver(st)
    phi1 = fugcoeff1(st, E1, E2)
    phi2 = fugcoeff2(st, E1, E2)
    # A fugacity recomputes its coefficient from the same state; the value is
    # the same, so it is taken over.
    f1 = (phi1 * P) * E1
    f2 = (phi2 * P) * E2
    return phi1, phi2, f1, f2


# ---------------------------------------------------------------------------
# Sweep set-up, starting pressure and bubble-point iteration.
# ---------------------------------------------------------------------------

@dataclass
class Settings:
    Tc1: float = 304.3
    Pc1: float = 72.8
    w1: float = 0.228
    Tc2: float = 512.6
    Pc2: float = 79.8
    w2: float = 0.556
    k: float = 0.0
    TypeSelect: int = 1      # 1 constant temperature, 2 constant pressure
    Tin: float = 300.0
    Pin: float = 5.0
    div: int = 100


@dataclass
class SweepResult:
    divX1: list
    divX2: list
    divY1: list
    divY2: list
    Pressure: list
    Temperature: list


@dataclass
class Sweep:
    """One run: the ordered settings, the working state and the series."""
    s: Settings
    st: CalcState
    res: SweepResult
    E1: float = 1.0
    E2: float = 1.0
    failed_point: int | None = None
    # Diagnostics only.
    start_pressures: list = field(default_factory=list)
    temperature_passes: list = field(default_factory=list)
    bubble_counts: list = field(default_factory=list)


def set_up(settings: Settings, trace: bool = False) -> Sweep:
    s = Settings(**vars(settings))
    # The lighter component (lower Tc for constant T, lower Pc for constant P)
    # becomes component 1; ties keep the typed order.
    if s.TypeSelect == 1 and s.Tc1 > s.Tc2:
        s.Tc1, s.Tc2 = s.Tc2, s.Tc1
        s.Pc1, s.Pc2 = s.Pc2, s.Pc1
        s.w1, s.w2 = s.w2, s.w1
    if s.TypeSelect == 2 and s.Pc1 > s.Pc2:
        s.Tc1, s.Tc2 = s.Tc2, s.Tc1
        s.Pc1, s.Pc2 = s.Pc2, s.Pc1
        s.w1, s.w2 = s.w2, s.w1

    st = CalcState()
    st.Tc1, st.Tc2, st.Pc1, st.Pc2, st.k = s.Tc1, s.Tc2, s.Pc1, s.Pc2, s.k
    st.TcA = (s.Tc1 + s.Tc2) / 2.0
    st.PcA = (s.Pc1 + s.Pc2) / 2.0
    st.m1 = slope_m(s.w1)
    st.m2 = slope_m(s.w2)
    st.b1 = covolume(s.Tc1, s.Pc1)
    st.b2 = covolume(s.Tc2, s.Pc2)
    if trace:
        st.solver_log = []
        st.bubble_log = []

    n = s.div + 1
    res = SweepResult([0.0] * n, [0.0] * n, [0.0] * n, [0.0] * n, [0.0] * n, [0.0] * n)
    res.divX1[0] = 0.0
    for i in range(n):
        # i/div is the correctly rounded quotient; divX2 by subtraction from 1.
        res.divX1[i] = res.divX1[0] + i / s.div
        res.divX2[i] = 1.0 - res.divX1[i]
    return Sweep(s, st, res)


def starting_pressure(st: CalcState, X1: float, X2: float, F: float) -> float:
    """Peng-Robinson pressure at T and the pseudo-critical molar volume, times X1."""
    Tc = st.Tc1 * X1 + st.Tc2 * X2
    Pc = st.Pc1 * X1 + st.Pc2 * X2
    ac = _div((0.45724 * _pow(R, 2.0)) * _pow(Tc, 2.0), Pc)
    bc = _div((0.0778 * R) * Tc, Pc)
    st.ParamA = param_a(ac, Tc, Pc)
    st.ParamB = param_b(bc, Tc, Pc)
    st.Coeff2 = coeff2(ac, bc, Tc, Pc)
    st.Coeff1 = coeff1(ac, bc, Tc, Pc)
    st.Coeff0 = coeff0(ac, bc, Tc, Pc)
    st.Ztemp = LIQUID_START
    st.Z = solver(st)
    Vc = _div((st.Z * R) * Tc, Pc)
    P = X1 * (_div(R * st.T, Vc - bc) - _div(ac, Vc * (Vc + bc) + bc * (Vc - bc)))
    # The cap is component 1's critical pressure, not the mixture's.
    if P >= st.Pc1:
        P = 0.9 * st.Pc1
    if not P > 0.0:  # a NaN estimate (0 times an overflowed bracket) falls back too
        P = F
    return P


def bubble_point(sw: Sweep, X1: float, X2: float, P: float, tol: float) -> float:
    """Successive substitution; returns the updated pressure, leaves the vapour in sw.E1/E2."""
    st = sw.st
    Count = 1
    SubtFug1 = 1.0
    SubtFug2 = 1.0
    fugcoeffGas1 = fugcoeffGas2 = 0.0
    E1 = sw.E1
    E2 = sw.E2
    while SubtFug1 + SubtFug2 > tol:
        E1 = X1
        E2 = X2
        fugcoeffLiq1, fugcoeffLiq2, fugacityLiq1, fugacityLiq2 = \
            phase_evaluation(st, E1, E2, P, LIQUID_START)
        if Count == 1:
            E1 = X1
            E2 = X2
        else:
            Y1 = _div(X1 * fugcoeffLiq1, fugcoeffGas1)
            Y2 = _div(X2 * fugcoeffLiq2, fugcoeffGas2)
            E1 = _div(Y1, Y1 + Y2)
            E2 = 1.0 - E1
        fugcoeffGas1, fugcoeffGas2, fugacityGas1, fugacityGas2 = \
            phase_evaluation(st, E1, E2, P, VAPOUR_START)
        P = _div(fugacityLiq1, fugcoeffGas1) + _div(fugacityLiq2, fugcoeffGas2)
        SubtFug1 = abs(fugacityLiq1 - fugacityGas1)
        SubtFug2 = abs(fugacityLiq2 - fugacityGas2)
        Count += 1
        if Count > BUBBLE_PASS_LIMIT:
            st.ErrorFlag = 1
            break
        # A NaN measure would end the loop as if converged; an infinite
        # pressure cannot recover.  Both are failures.
        if not _isfinite(SubtFug1 + SubtFug2) or not _isfinite(P):
            st.ErrorFlag = 1
            break
    sw.E1 = E1
    sw.E2 = E2
    if st.bubble_log is not None:
        st.bubble_log.append(Count - 1)
    return P


def _copy_previous(res: SweepResult, i: int, series: list) -> None:
    res.divX1[i] = res.divX1[i - 1]
    res.divX2[i] = res.divX2[i - 1]
    res.divY1[i] = res.divY1[i - 1]
    res.divY2[i] = res.divY2[i - 1]
    series[i] = series[i - 1]


def constant_temperature_sweep(sw: Sweep) -> None:
    s, st, res = sw.s, sw.st, sw.res
    st.T = s.Tin
    for i in range(s.div + 1):
        X1 = res.divX1[i]
        X2 = res.divX2[i]
        P = starting_pressure(st, X1, X2, FALLBACK_CONST_T)
        sw.start_pressures.append(P)
        n_before = len(st.bubble_log) if st.bubble_log is not None else 0
        P = bubble_point(sw, X1, X2, P, CHECK_FUG)
        if st.bubble_log is not None:
            sw.bubble_counts.append(st.bubble_log[n_before:])
        if st.ErrorFlag == 0 and not (_isfinite(sw.E1) and _isfinite(sw.E2) and _isfinite(P)):
            st.ErrorFlag = 1
        if st.ErrorFlag != 0:
            sw.failed_point = i
            return
        res.divY1[i] = sw.E1
        res.divY2[i] = sw.E2
        res.Pressure[i] = P
        if i != 0 and i != s.div and res.divY1[i] == res.divX1[i]:
            _copy_previous(res, i, res.Pressure)
        if i == s.div and s.Tin >= st.Tc1:
            _copy_previous(res, i, res.Pressure)


def constant_pressure_sweep(sw: Sweep) -> None:
    s, st, res = sw.s, sw.st, sw.res
    Pin = s.Pin
    for i in range(s.div + 1):
        X1 = res.divX1[i]
        X2 = res.divX2[i]
        st.T = (st.Tc1 * X1 + st.Tc2 * X2) * 0.6
        P = starting_pressure(st, X1, X2, FALLBACK_CONST_P)
        sw.start_pressures.append(P)
        Ttemp = st.T
        Ptemp = P
        CountT = 1
        n_before = len(st.bubble_log) if st.bubble_log is not None else 0
        while abs(Ptemp - Pin) > CHECK_FUG:
            # The update can leave a trial temperature the model cannot take
            # (a bubble pressure equal to PcA divides by zero).
            if not _isfinite(Ttemp) or Ttemp <= 0.0:
                st.ErrorFlag = 1
                break
            st.T = Ttemp
            P = 1.0
            P = bubble_point(sw, X1, X2, P, BUBBLE_TOL_CONST_P)
            Pratio = _div(st.PcA - Pin, st.PcA - P)
            Ttemp = st.TcA - (st.TcA - st.T) * Pratio
            Ptemp = P
            CountT += 1
            if st.ErrorFlag != 0:
                break
            if CountT > TEMPERATURE_PASS_LIMIT:
                st.ErrorFlag = 1
                break
        sw.temperature_passes.append(CountT - 1)
        if st.bubble_log is not None:
            sw.bubble_counts.append(st.bubble_log[n_before:])
        if st.ErrorFlag == 0 and not (_isfinite(sw.E1) and _isfinite(sw.E2) and _isfinite(st.T)):
            st.ErrorFlag = 1
        if st.ErrorFlag != 0:
            sw.failed_point = i
            return
        res.divY1[i] = sw.E1
        res.divY2[i] = sw.E2
        res.Temperature[i] = st.T
        if i != 0 and i != s.div and res.divY1[i] == res.divX1[i]:
            _copy_previous(res, i, res.Temperature)


def run(settings: Settings, trace: bool = False) -> Sweep:
    if settings.div < 1:
        raise ValueError("the number of divisions must be at least 1")
    sw = set_up(settings, trace)
    if sw.s.TypeSelect == 1:
        constant_temperature_sweep(sw)
    else:
        constant_pressure_sweep(sw)
    return sw


def csv_bytes(sw: Sweep) -> bytes:
    res = sw.res
    if sw.s.TypeSelect == 1:
        header = "LiqPhase_Fract,GasPhase_Fract,Pressure"
        third = res.Pressure
    else:
        header = "LiqPhase_Fract,GasPhase_Fract,Temperature"
        third = res.Temperature
    # "%.5f" rounds the exact binary value half-to-even, as glibc's printf does.
    lines = [header]
    for i in range(sw.s.div + 1):
        lines.append("%.5f,%.5f,%.5f" % (res.divX1[i], res.divY1[i], third[i]))
    return b"\xef\xbb\xbf" + ("\n".join(lines) + "\n").encode("ascii")


def bits_text(sw: Sweep) -> str:
    """Every stored double as its 64 bits, one line per point, then the outcome."""
    res = sw.res
    lines = []
    for i in range(sw.s.div + 1):
        values = (res.divX1[i], res.divX2[i], res.divY1[i], res.divY2[i],
                  res.Pressure[i], res.Temperature[i])
        lines.append(" ".join([str(i)] + [struct.pack(">d", v).hex() for v in values]))
    if sw.failed_point is not None:
        lines.append("failed at point %d" % sw.failed_point)
    else:
        lines.append("completed")
    return "\n".join(lines) + "\n"


def parse_args(argv: list[str]) -> tuple[Settings, bool]:
    ap = argparse.ArgumentParser(description="Reference phase-diagram sweep (CSV on stdout).")
    d = Settings()
    ap.add_argument("--tc1", type=float, default=d.Tc1)
    ap.add_argument("--pc1", type=float, default=d.Pc1)
    ap.add_argument("--w1", type=float, default=d.w1)
    ap.add_argument("--tc2", type=float, default=d.Tc2)
    ap.add_argument("--pc2", type=float, default=d.Pc2)
    ap.add_argument("--w2", type=float, default=d.w2)
    ap.add_argument("--k", type=float, default=d.k)
    mode = ap.add_mutually_exclusive_group()
    mode.add_argument("--temperature", type=float)
    mode.add_argument("--pressure", type=float)
    ap.add_argument("--div", type=int, default=d.div)
    ap.add_argument("--bits", action="store_true",
                    help="print every stored double as its bits instead of the CSV")
    a = ap.parse_args(argv)
    if a.div < 1:
        ap.error("--div must be at least 1")
    s = Settings(Tc1=a.tc1, Pc1=a.pc1, w1=a.w1, Tc2=a.tc2, Pc2=a.pc2, w2=a.w2,
                 k=a.k, div=a.div)
    if a.pressure is not None:
        s.TypeSelect = 2
        s.Pin = a.pressure
    else:
        s.TypeSelect = 1
        s.Tin = a.temperature if a.temperature is not None else d.Tin
    return s, a.bits


def main(argv: list[str] | None = None) -> int:
    settings, bits = parse_args(sys.argv[1:] if argv is None else argv)
    sw = run(settings)
    if bits:
        sys.stdout.write(bits_text(sw))
        return 0
    if sw.failed_point is not None:
        sys.stderr.write("failed at point %d\n" % sw.failed_point)
        return 1
    sys.stdout.buffer.write(csv_bytes(sw))
    sys.stdout.buffer.flush()
    return 0


if __name__ == "__main__":
    sys.exit(main())
