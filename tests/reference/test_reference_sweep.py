#!/usr/bin/env python3
"""Checks of the Python reference sweep against published figures of the
method and against independent computations (closed-form cubic roots,
numerical derivatives of the mixture's fugacity, the C library's pow and
printf), and of the comparison driver against stand-in commands.

Run: python3 -m unittest discover -s tests/reference   (about 20 s)
"""

from __future__ import annotations

import collections
import ctypes
import ctypes.util
import math
import os
import random
import stat
import subprocess
import sys
import tempfile
import unittest
from decimal import Decimal

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import reference_sweep as ref  # noqa: E402

REFERENCE = os.path.join(HERE, "reference_sweep.py")
DRIVER = os.path.join(HERE, "compare_with_reference.py")

BUILTIN = dict(Tc1=304.3, Pc1=72.8, w1=0.228, Tc2=512.6, Pc2=79.8, w2=0.556)
REVERSED = dict(Tc1=512.6, Pc1=79.8, w1=0.556, Tc2=304.3, Pc2=72.8, w2=0.228)
ETHANE_PROPANE = dict(Tc1=305.3, Pc1=48.2, w1=0.099, Tc2=369.8, Pc2=41.9, w2=0.152)


def tolerance_of(text: str) -> float:
    """Half a unit in the last digit of a figure quoted as text ("0.0150", "-1.87e-05")."""
    d = Decimal(text)
    return 0.5 * 10.0 ** d.as_tuple().exponent


class Figures(unittest.TestCase):
    def about(self, value: float, text: str, msg: str = "") -> None:
        tol = tolerance_of(text)
        self.assertLessEqual(abs(value - float(text)), tol * (1 + 1e-9),
                             "%s: %r is not about %s" % (msg, value, text))


def state_at(T: float, **kw) -> ref.CalcState:
    sw = ref.set_up(ref.Settings(**kw), trace=True)
    sw.st.T = T
    return sw.st


_runs: dict = {}


def run_cached(**kw) -> ref.Sweep:
    key = tuple(sorted(kw.items()))
    if key not in _runs:
        _runs[key] = ref.run(ref.Settings(**kw), trace=True)
    return _runs[key]


# ---------------------------------------------------------------------------
# Independent helpers
# ---------------------------------------------------------------------------

def cubic_real_roots(c2: float, c1: float, c0: float) -> list[float]:
    """Real roots of Z^3 + c2 Z^2 + c1 Z + c0 by the trigonometric/Cardano
    formulas, polished by a few exact-derivative Newton steps."""
    p = c1 - c2 * c2 / 3.0
    q = 2.0 * c2 ** 3 / 27.0 - c2 * c1 / 3.0 + c0
    disc = (q / 2.0) ** 2 + (p / 3.0) ** 3
    shift = -c2 / 3.0
    if disc > 0:
        s = math.sqrt(disc)
        u = math.copysign(abs(-q / 2.0 + s) ** (1 / 3), -q / 2.0 + s)
        v = math.copysign(abs(-q / 2.0 - s) ** (1 / 3), -q / 2.0 - s)
        roots = [u + v + shift]
    else:
        r = math.sqrt(-p / 3.0)
        phi = math.acos(max(-1.0, min(1.0, (-q / 2.0) / r ** 3)))
        roots = [2 * r * math.cos((phi + 2 * math.pi * k) / 3.0) + shift for k in range(3)]
    out = []
    for z in roots:
        for _ in range(5):
            f = ((z + c2) * z + c1) * z + c0
            d = (3 * z + 2 * c2) * z + c1
            if d == 0:
                break
            z -= f / d
        out.append(z)
    return sorted(out)


def independent_ln_phi_mix(T, P, x1, Tc, Pc, w, k):
    """n * ln(phi_mix) as a function of mole numbers, written from the textbook
    Peng-Robinson form, for differentiation."""
    R = 0.08205

    def a_pure(i):
        m = 0.37464 + 1.54226 * w[i] - 0.26992 * w[i] ** 2
        alpha = (1 + m * (1 - math.sqrt(T / Tc[i]))) ** 2
        return 0.45724 * R ** 2 * Tc[i] ** 2 / Pc[i] * alpha

    ai = [a_pure(0), a_pure(1)]
    bi = [0.0778 * R * Tc[i] / Pc[i] for i in range(2)]
    a12 = (1 - k) * math.sqrt(ai[0] * ai[1])

    def n_ln_phi(n1, n2, liquid):
        n = n1 + n2
        y = (n1 / n, n2 / n)
        am = y[0] ** 2 * ai[0] + y[1] ** 2 * ai[1] + 2 * y[0] * y[1] * a12
        bm = y[0] * bi[0] + y[1] * bi[1]
        A = am * P / (R * T) ** 2
        B = bm * P / (R * T)
        roots = cubic_real_roots(B - 1, A - 2 * B - 3 * B * B, B ** 3 + B * B - A * B)
        Z = roots[0] if liquid else roots[-1]
        s2 = math.sqrt(2)
        ln_phi = (Z - 1) - math.log(Z - B) - A / (2 * s2 * B) * math.log(
            (Z + (1 + s2) * B) / (Z + (1 - s2) * B))
        return n * ln_phi

    return n_ln_phi


# ---------------------------------------------------------------------------
# Model
# ---------------------------------------------------------------------------

class ModelFigures(Figures):
    def setUp(self):
        self.st = state_at(300.0)

    def test_per_component_constants(self):
        self.about(self.st.m1, "0.712", "m1")
        self.about(self.st.m2, "1.15", "m2")
        self.about(self.st.b1, "0.0267", "b1")
        self.about(self.st.b2, "0.0410", "b2")
        self.about(self.st.TcA, "408", "TcA")

    def test_temperature_function_is_one_at_the_critical_temperature(self):
        st = self.st
        exact = (((0.45724 * 1.0) * 0.08205 ** 2.0) * st.Tc1 ** 2.0) / st.Pc1
        self.assertEqual(ref.a1(st, st.Tc1), exact)
        self.about(ref.a1(st, st.Tc1), "3.92")

    def test_attraction_at_300K(self):
        self.about(ref.a1(self.st, 300.0), "3.96")
        self.about(ref.a2(self.st, 300.0), "16.3")

    def test_mixing_rules(self):
        st = self.st
        self.assertEqual(ref.mix_a(st, 300.0, 1.0, 0.0), ref.a1(st, 300.0))
        self.assertEqual(ref.mix_a(st, 300.0, 0.0, 1.0), ref.a2(st, 300.0))
        self.assertEqual(ref.mix_b(st, 1.0, 0.0), st.b1)
        self.assertEqual(ref.mix_b(st, 0.0, 1.0), st.b2)
        a_eq = ref.mix_a(st, 300.0, 0.5, 0.5)
        self.about(a_eq, "9.10")
        geo = (0.5 * math.sqrt(ref.a1(st, 300.0)) + 0.5 * math.sqrt(ref.a2(st, 300.0))) ** 2
        self.assertAlmostEqual(a_eq, geo, delta=1e-12 * geo)
        self.about(ref.mix_b(st, 0.5, 0.5), "0.0338")
        st1 = state_at(300.0, k=1.0)
        self.assertAlmostEqual(ref.mix_a(st1, 300.0, 0.3, 0.7),
                               0.09 * ref.a1(st1, 300.0) + 0.49 * ref.a2(st1, 300.0), delta=1e-12)

    def test_coefficients_of_the_equimolar_mixture(self):
        st = self.st
        a = ref.mix_a(st, 300.0, 0.5, 0.5)
        b = ref.mix_b(st, 0.5, 0.5)
        self.about(ref.param_a(a, 300.0, 1.0), "0.0150")
        self.about(ref.param_b(b, 300.0, 1.0), "0.00137")
        self.about(ref.coeff2(a, b, 300.0, 1.0), "-0.999")
        self.about(ref.coeff1(a, b, 300.0, 1.0), "0.0123")
        self.about(ref.coeff0(a, b, 300.0, 1.0), "-1.87e-05")
        A = ref.param_a(a, 300.0, 1.0)
        B = ref.param_b(b, 300.0, 1.0)
        self.assertAlmostEqual(ref.coeff1(a, b, 300.0, 1.0), A - 2 * B - 3 * B * B, delta=1e-15)
        self.assertAlmostEqual(ref.coeff0(a, b, 300.0, 1.0), B ** 3 + B * B - A * B, delta=1e-18)

    def test_pseudo_critical_cubic(self):
        for Tc, Pc in ((304.3, 72.8), (512.6, 79.8), (408.45, 76.3)):
            ac = ((0.45724 * 0.08205 ** 2.0) * Tc ** 2.0) / Pc
            bc = ((0.0778 * 0.08205) * Tc) / Pc
            self.assertAlmostEqual(ref.param_a(ac, Tc, Pc), 0.45724, delta=1e-14)
            self.assertAlmostEqual(ref.param_b(bc, Tc, Pc), 0.0778, delta=1e-15)
            self.about(ref.coeff2(ac, bc, Tc, Pc), "-0.922")
            self.about(ref.coeff1(ac, bc, Tc, Pc), "0.283")
            self.about(ref.coeff0(ac, bc, Tc, Pc), "-0.0290")

    def test_zero_pressure(self):
        a = ref.mix_a(self.st, 300.0, 0.5, 0.5)
        b = ref.mix_b(self.st, 0.5, 0.5)
        self.assertEqual(ref.param_a(a, 300.0, 0.0), 0.0)
        self.assertEqual(ref.param_b(b, 300.0, 0.0), 0.0)
        self.assertEqual(ref.coeff2(a, b, 300.0, 0.0), -1.0)
        self.assertEqual(ref.coeff1(a, b, 300.0, 0.0), 0.0)
        self.assertEqual(ref.coeff0(a, b, 300.0, 0.0), 0.0)


# ---------------------------------------------------------------------------
# Root finder
# ---------------------------------------------------------------------------

def solve_at(st, E1, E2, P, start):
    T = st.T
    a = ref.mix_a(st, T, E1, E2)
    b = ref.mix_b(st, E1, E2)
    st.Coeff2 = ref.coeff2(a, b, T, P)
    st.Coeff1 = ref.coeff1(a, b, T, P)
    st.Coeff0 = ref.coeff0(a, b, T, P)
    st.Ztemp = start
    st.solver_log = []
    Z = ref.solver(st)
    return Z, st.solver_log[-1][1]


class RootFinder(Figures):
    def test_component_2_alone_at_300K_1atm(self):
        st = state_at(300.0)
        Z, n = solve_at(st, 0.0, 1.0, 1.0, 0.0001)
        self.about(Z, "0.00194")
        self.assertEqual(n, 4)
        Z, n = solve_at(st, 0.0, 1.0, 1.0, 10000.0)
        self.about(Z, "0.974")
        self.assertEqual(n, 29)
        self.assertEqual(st.ErrorFlag, 0)

    def test_equimolar_mixture_at_50atm_single_root(self):
        st = state_at(300.0)
        Zl, nl = solve_at(st, 0.5, 0.5, 50.0, 0.0001)
        Zv, nv = solve_at(st, 0.5, 0.5, 50.0, 10000.0)
        self.about(Zl, "0.0888")
        self.about(Zv, "0.0888")
        self.assertEqual((nl, nv), (4, 29))
        self.assertEqual(len(cubic_real_roots(st.Coeff2, st.Coeff1, st.Coeff0)), 1)

    def test_pseudo_critical_root(self):
        st = state_at(300.0)
        st.T = 300.0
        st.solver_log = []
        ref.starting_pressure(st, 0.5, 0.5, 1.0)
        self.about(st.Z, "0.321")
        self.assertEqual(st.solver_log[-1][1], 13)

    def test_search_that_does_not_settle(self):
        st = state_at(500.0)
        Z, n = solve_at(st, 0.0, 1.0, 1.0, 0.0001)
        self.assertEqual(n, 1001)
        self.assertEqual(st.ErrorFlag, 1)
        self.about(Z, "0.00214")
        st = state_at(500.0)
        Z, n = solve_at(st, 0.0, 1.0, 1.0, 10000.0)
        self.about(Z, "0.995")
        self.assertEqual(n, 29)
        self.assertEqual(st.ErrorFlag, 0)

    def test_start_within_tolerance_of_one_makes_no_pass(self):
        st = state_at(300.0)
        for start in (1.0, 1.0 + 1e-6 * 0.5):
            st.Coeff2, st.Coeff1, st.Coeff0 = -0.9, 0.3, -0.03
            st.Ztemp = start
            st.solver_log = []
            self.assertEqual(ref.solver(st), start)
            self.assertEqual(st.solver_log[-1][1], 0)
            self.assertEqual(st.ErrorFlag, 0)

    def test_roots_agree_with_closed_form(self):
        st = state_at(300.0)
        three = single = 0
        for T in (250.0, 300.0, 350.0):
            st.T = T
            for x1 in (0.0, 0.1, 0.5, 0.9, 1.0):
                for P in (0.5, 1.0, 5.0, 20.0, 50.0):
                    st.ErrorFlag = 0
                    Zv, _ = solve_at(st, x1, 1 - x1, P, 10000.0)
                    self.assertEqual(st.ErrorFlag, 0)
                    roots = cubic_real_roots(st.Coeff2, st.Coeff1, st.Coeff0)
                    self.assertAlmostEqual(Zv, roots[-1], delta=1e-9)
                    Zl, _ = solve_at(st, x1, 1 - x1, P, 0.0001)
                    if len(roots) == 3 and roots[0] > 0.0001:
                        self.assertEqual(st.ErrorFlag, 0)
                        self.assertAlmostEqual(Zl, roots[0], delta=1e-9)
                        three += 1
                    elif len(roots) == 1:
                        # From 0.0001 the search either reaches the one root
                        # or is cut off by its pass limit.
                        if st.ErrorFlag == 0:
                            self.assertAlmostEqual(Zl, roots[0], delta=1e-9)
                        single += 1
        self.assertGreater(three, 30)
        self.assertGreater(single, 5)

    def test_zero_slope_and_overflow_fail_instead_of_raising(self):
        for start in (1e20, 1e200):
            st = ref.CalcState(Coeff2=0.0, Coeff1=0.0, Coeff0=0.0, Ztemp=start)
            Z = ref.solver(st)
            self.assertFalse(math.isfinite(Z))
            self.assertEqual(st.ErrorFlag, 1)

    def test_fast_and_ieee_searches_agree(self):
        rng = random.Random(7)
        for _ in range(300):
            c2 = rng.uniform(-1.2, 0.0)
            c1 = rng.uniform(-0.2, 0.8)
            c0 = rng.uniform(-0.08, 0.01)
            for start in (0.0001, 10000.0):
                self.assertEqual(ref._solve_fast(start, c2, c1, c0),
                                 ref._solve_ieee(start, c2, c1, c0))


# ---------------------------------------------------------------------------
# Fugacity
# ---------------------------------------------------------------------------

class Fugacity(Figures):
    def test_component_2_alone(self):
        st = state_at(300.0)
        phi1, phi2, f1, f2 = ref.phase_evaluation(st, 0.0, 1.0, 1.0, 0.0001)
        self.about(phi1, "96.2")
        self.about(phi2, "0.175")
        self.about(f2, "0.175")
        self.assertEqual(f1, 0.0)
        phi1, phi2, f1, f2 = ref.phase_evaluation(st, 0.0, 1.0, 1.0, 10000.0)
        self.about(phi1, "1.00")
        self.about(phi2, "0.975")

    def test_equimolar_mixture(self):
        st = state_at(300.0)
        phi1, phi2, _, _ = ref.phase_evaluation(st, 0.5, 0.5, 1.0, 0.0001)
        self.about(phi1, "58.4")
        self.about(phi2, "0.213")
        phi1, phi2, _, _ = ref.phase_evaluation(st, 0.5, 0.5, 1.0, 10000.0)
        self.about(phi1, "0.996")
        self.about(phi2, "0.977")

    def test_weighted_sum_is_the_mixture_coefficient(self):
        for k in (0.0, 0.1, -0.05):
            st = state_at(300.0, k=k)
            for x1 in (0.2, 0.5, 0.8):
                for start in (0.0001, 10000.0):
                    phi1, phi2, _, _ = ref.phase_evaluation(st, x1, 1 - x1, 5.0, start)
                    Z, A, B = st.Z, st.ParamA, st.ParamB
                    K = math.log(abs((Z + (1 + math.sqrt(2)) * B) / (Z + (1 - math.sqrt(2)) * B)))
                    mix = (Z - 1) - math.log(abs(Z - B)) - A / (2 * math.sqrt(2) * B) * K
                    self.assertAlmostEqual(x1 * math.log(phi1) + (1 - x1) * math.log(phi2),
                                           mix, delta=1e-12)

    def test_coefficients_are_derivatives_of_the_mixture(self):
        # ln(phi_i) = d(n ln phi_mix)/dn_i at constant T and P.
        for k, T, P, x1 in ((0.0, 300.0, 5.0, 0.3), (0.1, 320.0, 20.0, 0.6), (-0.05, 280.0, 1.0, 0.1)):
            st = state_at(T, k=k)
            g = independent_ln_phi_mix(T, P, x1, (304.3, 512.6), (72.8, 79.8), (0.228, 0.556), k)
            h = 1e-6
            for liquid, start in ((True, 0.0001), (False, 10000.0)):
                phi1, phi2, _, _ = ref.phase_evaluation(st, x1, 1 - x1, P, start)
                d1 = (g(x1 + h, 1 - x1, liquid) - g(x1 - h, 1 - x1, liquid)) / (2 * h)
                d2 = (g(x1, 1 - x1 + h, liquid) - g(x1, 1 - x1 - h, liquid)) / (2 * h)
                self.assertAlmostEqual(math.log(phi1), d1, delta=1e-6)
                self.assertAlmostEqual(math.log(phi2), d2, delta=1e-6)

    def test_pure_component_1_does_not_depend_on_k(self):
        phis = []
        for k in (0.0, 0.3):
            st = state_at(300.0, k=k)
            phis.append(ref.phase_evaluation(st, 1.0, 0.0, 10.0, 10000.0))
        self.assertEqual(phis[0][0], phis[1][0])
        self.assertNotEqual(phis[0][1], phis[1][1])


# ---------------------------------------------------------------------------
# Bubble-point iteration
# ---------------------------------------------------------------------------

class BubblePoint(Figures):
    def bubble(self, x1, P=1.0, tol=1e-05, T=300.0, **kw):
        sw = ref.set_up(ref.Settings(**kw), trace=True)
        sw.st.T = T
        P = ref.bubble_point(sw, x1, 1.0 - x1, P, tol)
        return sw, P

    def test_pure_component_2_and_x1_0_01(self):
        sw, P = self.bubble(0.0)
        self.about(P, "0.176")
        self.assertEqual(sw.st.bubble_log, [4])
        self.assertEqual((sw.E1, sw.E2), (0.0, 1.0))
        sw, P = self.bubble(0.01)
        self.about(P, "1.14")
        self.about(sw.E1, "0.844")
        self.assertEqual(sw.st.bubble_log, [4])

    def test_equilibrium_holds_at_the_result(self):
        for x1 in (0.05, 0.3, 0.7):
            sw, P = self.bubble(x1)
            y1 = sw.E1
            self.assertAlmostEqual(sw.E1 + sw.E2, 1.0, delta=1e-15)
            st = state_at(300.0)
            _, _, fl1, fl2 = ref.phase_evaluation(st, x1, 1 - x1, P, 0.0001)
            _, _, fv1, fv2 = ref.phase_evaluation(st, y1, 1 - y1, P, 10000.0)
            self.assertAlmostEqual(fl1 / fv1, 1.0, delta=1e-4)
            self.assertAlmostEqual(fl2 / fv2, 1.0, delta=1e-4)

    def test_single_root_ends_after_one_pass_with_liquid_composition(self):
        # Near pure component 1 at 300 K the starting pressure lies where the
        # mixture has one real root: no split, one pass, vapour = liquid.
        sw = ref.set_up(ref.Settings(), trace=True)
        sw.st.T = 300.0
        P0 = ref.starting_pressure(sw.st, 0.97, 1.0 - 0.97, 1.0)
        P = ref.bubble_point(sw, 0.97, 1.0 - 0.97, P0, 1e-05)
        self.assertEqual(len(cubic_real_roots(sw.st.Coeff2, sw.st.Coeff1, sw.st.Coeff0)), 1)
        self.assertEqual(sw.st.bubble_log, [1])
        self.assertEqual((sw.E1, sw.E2), (0.97, 1.0 - 0.97))
        self.assertAlmostEqual(P, P0, delta=1e-9 * P0)


# ---------------------------------------------------------------------------
# Sweeps
# ---------------------------------------------------------------------------

class ConstantTemperature(Figures):
    def test_300K(self):
        sw = run_cached(Tin=300.0)
        r = sw.res
        self.assertIsNone(sw.failed_point)
        self.assertEqual(r.divY1[0], 0.0)
        self.about(r.Pressure[0], "0.176")
        for i in range(95, 100):
            for series in (r.divX1, r.divX2, r.divY1, r.divY2, r.Pressure):
                self.assertEqual(series[i], series[94])
        self.assertEqual(r.divX1[94], 94 / 100)
        self.about(r.divY1[94], "0.996")
        self.about(r.Pressure[94], "59.7")
        self.assertEqual(r.divY1[100], 1.0)
        self.about(r.Pressure[100], "68.6")
        self.assertAlmostEqual(r.Pressure[100], sw.start_pressures[100], delta=1e-9)
        self.assertEqual(sw.bubble_counts[100], [1])
        replaced = [i for i in range(1, 101) if r.divX1[i] != i / 100]
        self.assertEqual(replaced, [95, 96, 97, 98, 99])
        self.assertTrue(all(p == 1.0 for p in sw.start_pressures[:56]))
        self.assertTrue(all(p != 1.0 for p in sw.start_pressures[56:]))
        self.assertTrue(all(r.Temperature[i] == 0.0 for i in range(101)))

    def test_300K_root_finder_pass_counts(self):
        sw = run_cached(Tin=300.0)
        log = sw.st.solver_log
        liquid, vapour, pseudo = [], [], []
        pos = 0
        for counts in sw.bubble_counts:
            pseudo.append(log[pos][1])
            pos += 1
            for _ in range(sum(counts)):
                liquid.append(log[pos][1])
                vapour.append(log[pos + 1][1])
                pos += 2
        self.assertEqual(pos, len(log))
        self.assertEqual(set(pseudo), {13})
        self.assertTrue(3 <= min(liquid) and max(liquid) <= 7)
        self.assertTrue(29 <= min(vapour) and max(vapour) <= 59)
        lc = collections.Counter(liquid)
        vc = collections.Counter(vapour)
        self.assertGreater(lc[4] + lc[5], 0.9 * len(liquid))
        self.assertGreater(vc[29] + vc[30] + vc[31], 0.9 * len(vapour))

    def test_304_3K_end_point_fall_back(self):
        sw = run_cached(Tin=304.3)
        r = sw.res
        self.about(r.Pressure[93], "64.5")
        for i in range(94, 101):
            self.assertEqual((r.divX1[i], r.divY1[i], r.Pressure[i]),
                             (r.divX1[93], r.divY1[93], r.Pressure[93]))
        self.assertEqual([i for i in range(1, 94) if r.divX1[i] != i / 100], [])

    def test_two_points(self):
        sw = run_cached(Tin=310.0, div=1)
        r = sw.res
        self.about(r.Pressure[0], "0.295")
        self.assertEqual((r.divX1[1], r.divY1[1], r.Pressure[1]), (0.0, 0.0, r.Pressure[0]))
        # At 310 K the starting pressure of pure component 1 is capped.
        self.assertEqual(sw.start_pressures[1], 0.9 * 72.8)
        sw = run_cached(Tin=300.0, div=1)
        self.assertEqual(sw.res.divY1[1], 1.0)
        self.about(sw.res.Pressure[1], "68.6")

    def test_ten_divisions(self):
        r = run_cached(Tin=300.0, div=10).res
        self.assertEqual(r.divX1, [i / 10 for i in range(11)])
        self.about(r.Pressure[0], "0.176")
        self.about(r.Pressure[10], "68.6")
        self.assertTrue(all(a < b for a, b in zip(r.Pressure, r.Pressure[1:])))

    def test_failures(self):
        self.assertEqual(run_cached(Tin=500.0).failed_point, 0)
        sw = run_cached(Tin=450.0)
        self.assertTrue(15 <= sw.failed_point <= 25, sw.failed_point)
        n = sw.failed_point
        self.assertTrue(all(sw.res.Pressure[i] == 0.0 for i in range(n, 101)))
        self.assertTrue(all(sw.res.Pressure[i] > 0.0 for i in range(n)))
        self.assertEqual(sw.res.divX1, [i / 100 for i in range(101)])
        sw = run_cached(Tin=300.0, div=1000)
        self.assertTrue(970 <= sw.failed_point <= 990, sw.failed_point)

    def test_bubble_pass_limit(self):
        sw = run_cached(Tin=300.0, k=1.0)
        self.assertEqual(sw.failed_point, 1)
        self.assertEqual(sw.bubble_counts[-1], [10000])

    def test_typed_order_does_not_matter(self):
        a = ref.csv_bytes(run_cached(Tin=300.0, **BUILTIN))
        b = ref.csv_bytes(run_cached(Tin=300.0, **REVERSED))
        self.assertEqual(a, b)


class ConstantPressure(Figures):
    def test_5atm(self):
        sw = run_cached(TypeSelect=2, Pin=5.0)
        r = sw.res
        self.assertIsNone(sw.failed_point)
        self.assertEqual(set(sw.start_pressures), {1.11111})
        self.assertEqual(sw.temperature_passes[0], 249)
        self.about(r.Temperature[0], "384")
        self.assertEqual(sw.temperature_passes[100], 18)
        self.about(r.Temperature[100], "216")
        self.assertEqual(r.divX1, [i / 100 for i in range(101)])
        self.assertTrue(all(p == 0.0 for p in r.Pressure))
        log = sw.st.solver_log
        self.assertEqual({n for z, n, _ in log if z == 10000.0}, {29})
        self.assertEqual({n for z, n, _ in log if z == 0.0001} - {13}, {3, 4})

    def test_1atm(self):
        sw = run_cached(TypeSelect=2, Pin=1.0)
        self.assertEqual(sw.temperature_passes[0], 305)
        self.about(sw.res.Temperature[0], "337")
        self.about(sw.res.Temperature[100], "185")

    def test_exactly_the_fall_back_pressure(self):
        sw = run_cached(TypeSelect=2, Pin=1.11111)
        r = sw.res
        self.assertEqual(set(sw.temperature_passes), {0})
        self.assertEqual(set(r.divY1), {1.0})
        self.assertEqual(set(r.divY2), {1.0})
        self.assertAlmostEqual(r.Temperature[0], 0.6 * 512.6, delta=1e-12)
        self.assertAlmostEqual(r.Temperature[100], 0.6 * 304.3, delta=1e-12)

    def test_9atm_and_above(self):
        sw = run_cached(TypeSelect=2, Pin=9.0)
        self.assertEqual(sw.temperature_passes[0], 895)
        self.about(sw.res.Temperature[0], "405")
        for pin in (9.5, 10.0):
            sw = run_cached(TypeSelect=2, Pin=pin)
            self.assertEqual(sw.failed_point, 0)
            self.assertEqual(sw.temperature_passes, [1000])

    def test_order_by_critical_pressure(self):
        a = ref.csv_bytes(run_cached(TypeSelect=2, Pin=5.0, **BUILTIN))
        b = ref.csv_bytes(run_cached(TypeSelect=2, Pin=5.0, **REVERSED))
        self.assertEqual(a, b)
        # Ethane has the lower Tc but the higher Pc.
        self.assertEqual(ref.set_up(ref.Settings(TypeSelect=1, **ETHANE_PROPANE)).s.Tc1, 305.3)
        self.assertEqual(ref.set_up(ref.Settings(TypeSelect=2, **ETHANE_PROPANE)).s.Tc1, 369.8)

    def test_non_positive_pressure_fails_instead_of_raising(self):
        sw = run_cached(TypeSelect=2, Pin=-5.0)
        self.assertEqual(sw.failed_point, 0)


# ---------------------------------------------------------------------------
# Grid, numbers and CSV bytes
# ---------------------------------------------------------------------------

_libm = ctypes.CDLL(ctypes.util.find_library("m"))
_libm.pow.restype = ctypes.c_double
_libm.pow.argtypes = [ctypes.c_double, ctypes.c_double]
_libc = ctypes.CDLL(ctypes.util.find_library("c"))


class NumbersAndBytes(unittest.TestCase):
    def test_grid_by_subtraction(self):
        r = ref.set_up(ref.Settings(div=3)).res
        self.assertEqual(r.divX1, [0.0, 1 / 3, 2 / 3, 1.0])
        self.assertEqual(r.divX2, [1.0, 1.0 - 1 / 3, 1.0 - 2 / 3, 0.0])

    def test_python_pow_is_the_c_librarys_pow(self):
        rng = random.Random(11)
        for _ in range(20000):
            x = rng.uniform(-10, 10) * 10.0 ** rng.randint(-6, 4)
            for y in (2.0, 3.0):
                self.assertEqual(x ** y, _libm.pow(x, y))

    def test_python_format_is_printf(self):
        rng = random.Random(5)
        buf = ctypes.create_string_buffer(64)
        values = [i / 64 for i in range(65)] + [rng.uniform(0, 500) for _ in range(5000)]
        values += [rng.randint(0, 10 ** 6) / 10 ** 6 + 5e-6 for _ in range(5000)]
        for v in values:
            _libc.snprintf(buf, 64, b"%.5f", ctypes.c_double(v))
            self.assertEqual("%.5f" % v, buf.value.decode())

    def test_csv_bytes_two_points(self):
        data = ref.csv_bytes(run_cached(Tin=300.0, div=1))
        self.assertTrue(data.startswith(b"\xef\xbb\xbfLiqPhase_Fract,GasPhase_Fract,Pressure\n"))
        self.assertNotIn(b"\r", data)
        lines = data[3:].decode("ascii").split("\n")
        self.assertEqual(len(lines), 4)
        self.assertEqual(lines[3], "")
        self.assertTrue(lines[1].startswith("0.00000,0.00000,0.1"))
        self.assertTrue(lines[2].startswith("1.00000,1.00000,68.5"))
        data = ref.csv_bytes(run_cached(TypeSelect=2, Pin=5.0))
        self.assertTrue(data.startswith(b"\xef\xbb\xbfLiqPhase_Fract,GasPhase_Fract,Temperature\n"))
        self.assertEqual(data.count(b"\n"), 102)

    def test_half_way_fractions_round_to_even(self):
        lines = ref.csv_bytes(run_cached(Tin=300.0, div=64))[3:].decode().split("\n")
        self.assertTrue(lines[2].startswith("0.01562,"))
        self.assertTrue(lines[4].startswith("0.04688,"))
        self.assertEqual(len(lines), 64 + 3)


# ---------------------------------------------------------------------------
# Command line and comparison driver
# ---------------------------------------------------------------------------

def _write_script(folder: str, name: str, body: str) -> str:
    path = os.path.join(folder, name)
    with open(path, "w") as f:
        f.write("#!%s\n%s" % (sys.executable, body))
    os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR)
    return path


FAKE = """
import re, subprocess, sys
p = subprocess.run([sys.executable, %r] + sys.argv[1:], capture_output=True)
out = p.stdout
MUTATE
sys.stdout.buffer.write(out)
m = re.match(r"failed at point (\\d+)", p.stderr.decode())
if m:
    n = int(m.group(1)) + SHIFT
    sys.stderr.write("norvane-sweep: sweep failed at point %%d of 100 (liquid fraction 0.5): x\\n" %% n)
sys.exit(p.returncode)
""" % REFERENCE


class CommandLine(unittest.TestCase):
    def test_success_and_failure(self):
        p = subprocess.run([sys.executable, REFERENCE, "--temperature", "300", "--div", "1"],
                           capture_output=True)
        self.assertEqual(p.returncode, 0)
        self.assertEqual(p.stdout, ref.csv_bytes(run_cached(Tin=300.0, div=1)))
        p = subprocess.run([sys.executable, REFERENCE, "--temperature", "500"], capture_output=True)
        self.assertEqual(p.returncode, 1)
        self.assertEqual(p.stdout, b"")
        self.assertEqual(p.stderr, b"failed at point 0\n")

    def test_options(self):
        p = subprocess.run([sys.executable, REFERENCE, "--tc1", "512.6", "--pc1", "79.8", "--w1", "0.556",
                            "--tc2", "304.3", "--pc2", "72.8", "--w2", "0.228", "--k", "-0.05",
                            "--pressure", "1.11111", "--div", "4"], capture_output=True)
        self.assertEqual(p.returncode, 0)
        lines = p.stdout[3:].decode().split("\n")
        self.assertEqual(lines[0], "LiqPhase_Fract,GasPhase_Fract,Temperature")
        self.assertEqual(lines[1], "0.00000,1.00000,%.5f" % (512.6 * 0.6))


class Driver(unittest.TestCase):
    def drive(self, mutate: str, shift: int, *only: str):
        with tempfile.TemporaryDirectory() as d:
            fake = _write_script(d, "norvane-sweep",
                                 FAKE.replace("MUTATE", mutate).replace("SHIFT", str(shift)))
            args = [sys.executable, DRIVER, fake]
            for o in only:
                args += ["--only", o]
            return subprocess.run(args, capture_output=True, text=True)

    def test_identical_programs_pass(self):
        p = self.drive("", 0, "300 K div 1", "310 K div 1", "500 K (root finder pass limit)")
        self.assertEqual(p.returncode, 0, p.stdout)
        self.assertTrue(p.stdout.rstrip().endswith("3 passed, 0 failed"), p.stdout)

    def test_a_changed_digit_fails(self):
        p = self.drive("out = out.replace(b'68.57664', b'68.57665')", 0, "300 K div 1", "310 K div 1")
        self.assertEqual(p.returncode, 1)
        self.assertIn("line 3", p.stdout)
        self.assertTrue(p.stdout.rstrip().endswith("1 passed, 1 failed"), p.stdout)

    def test_horner_evaluation_is_caught(self):
        # A cubic evaluated by Horner's scheme instead of powers agrees to
        # five decimals on ordinary runs; the near-critical cases expose it.
        with open(REFERENCE) as f:
            src = f.read()
        fast = "Value0 = ((Z ** 3.0 + c2 * Z ** 2.0) + c1 * Z) + c0"
        self.assertIn(fast, src)
        src = src.replace(fast, "Value0 = ((Z + c2) * Z + c1) * Z + c0")
        for v in ("zp", "zm"):
            old = "((%s ** 3.0 + c2 * %s ** 2.0) + c1 * %s) + c0" % (v, v, v)
            self.assertIn(old, src)
            src = src.replace(old, "((%s + c2) * %s + c1) * %s + c0" % (v, v, v))
        with tempfile.TemporaryDirectory() as d:
            variant = os.path.join(d, "horner.py")
            with open(variant, "w") as f:
                f.write(src)
            fake = _write_script(d, "norvane-sweep", FAKE.replace(repr(REFERENCE), repr(variant))
                                 .replace("MUTATE", "").replace("SHIFT", "0"))
            p = subprocess.run([sys.executable, DRIVER, fake, "--only", "425 K (near critical)",
                                "--only", "447.5 K (near critical, completes)"],
                               capture_output=True, text=True)
        self.assertEqual(p.returncode, 1, p.stdout)
        self.assertTrue(p.stdout.rstrip().endswith("0 passed, 2 failed"), p.stdout)

    def test_another_failed_point_fails(self):
        p = self.drive("", 1, "500 K (root finder pass limit)")
        self.assertEqual(p.returncode, 1)
        self.assertIn("failed at point 1 vs reference 0", p.stdout)


if __name__ == "__main__":
    unittest.main()
