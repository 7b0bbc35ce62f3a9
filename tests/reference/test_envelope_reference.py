#!/usr/bin/env python3
"""Checks of the exact-envelope reference against the figures known for the
built-in pair and against routes that share no code with it (Maxwell's
construction by quadrature, chemical potentials from the Helmholtz energy,
the three-phase line, the pressure maximum of an azeotrope), and of the
envelope checker against stand-in commands that write faulty CSVs.

Run: python3 -m unittest discover -s tests/reference -p 'test_envelope*'
"""

from __future__ import annotations

import math
import os
import stat
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import check_envelope as checker  # noqa: E402
import envelope_reference as ref  # noqa: E402
from envelope_reference import mp, mpf  # noqa: E402

CO2, METHANOL = ref.BUILTIN
ETHANE = ref.Component(305.3, 48.2, 0.099)
PROPANE = ref.Component(369.8, 41.9, 0.152)
ETHANOL = ref.Component(513.9, 60.6, 0.644)

_envelopes: dict = {}


def envelope(c1, c2, k, mode, cond) -> ref.Envelope:
    key = (c1, c2, k, mode, cond)
    if key not in _envelopes:
        _envelopes[key] = ref.Envelope(c1, c2, k, mode, cond)
    return _envelopes[key]


def builtin_at(mode, cond) -> ref.Envelope:
    return envelope(CO2, METHANOL, 0.0, mode, cond)


def chemical_potentials(mix: ref.Mixture, T, v, x1):
    """d(A/RT)/dn_i at constant T and V for one mole of composition x1 in
    the volume v: equal in coexisting phases (the temperature-only terms of
    A cancel between phases at one temperature)."""
    def A(n1, n2):
        return mix.helmholtz(T, v, n1, n2)
    return [mp.diff(A, (x1, 1 - x1), order) for order in ((1, 0), (0, 1))]


class StatedFigures(unittest.TestCase):
    """Figures of the built-in pair known before any envelope was computed."""

    def test_carbon_dioxide_vapour_pressure_at_300_K_ends_the_curve(self):
        env = builtin_at(ref.TEMPERATURE, 300.0)
        self.assertEqual(round(float(env.end_saturation[0]), 2), 66.11)
        end = env.bubble(1.0)
        self.assertLess(abs(end.y1 - 1), mpf("1e-25"))
        self.assertLess(abs(end.W / env.end_saturation[0] - 1), mpf("1e-25"))

    def test_points_95_to_99_at_300_K_are_two_phase_from_60_4_to_64_4_atm(self):
        env = builtin_at(ref.TEMPERATURE, 300.0)
        pressures = [float(env.bubble(i / 100).W) for i in range(95, 100)]
        self.assertEqual([env.status(i / 100) for i in range(95, 100)], [{ref.TWO_PHASE}] * 5)
        self.assertEqual((round(pressures[0], 1), round(pressures[-1], 1)), (60.4, 64.4))
        self.assertEqual(pressures, sorted(pressures))
        self.assertLess(pressures[-1], float(env.end_saturation[0]))

    def test_at_450_K_the_curve_ends_in_a_critical_point_near_0_516_and_148_atm(self):
        env = builtin_at(ref.TEMPERATURE, 450.0)
        (c,) = env.critical_points
        self.assertEqual((round(float(c.x1), 3), round(float(c.W))), (0.516, 148))
        self.assertEqual(env.status(0.51), {ref.TWO_PHASE})
        self.assertEqual(env.status(0.52), {ref.SINGLE_PHASE})
        self.assertIsNone(env.end_saturation[0])   # carbon dioxide is supercritical

    def test_at_9_5_and_10_atm_the_diagram_is_an_ordinary_lens(self):
        for P in (9.5, 10.0):
            env = builtin_at(ref.PRESSURE, P)
            self.assertEqual([(b.lo, b.hi, b.critical) for b in env.branches], [(0.0, 1.0, None)], P)
            self.assertEqual({frozenset(env.status(i / 10)) for i in range(11)}, {frozenset({ref.TWO_PHASE})})
            self.assertLess(abs(env.bubble(1.0).W / env.end_saturation[0] - 1), mpf("1e-25"))


class PureSaturation(unittest.TestCase):
    CASES = [  # (component, temperature or None, pressure or None)
        (CO2, 300.0, None), (METHANOL, 450.0, None), (ETHANOL, 290.0, None), (PROPANE, 300.0, None),
        (CO2, None, 5.0), (METHANOL, None, 76.0),
    ]

    def test_equal_fugacities_meet_maxwell_construction_by_quadrature(self):
        for comp, T, P in self.CASES:
            with self.subTest(comp=comp, T=T, P=P):
                mix = ref.Mixture(comp, comp, 0.0, ref.MP)
                if T is None:
                    T = ref.saturation_temperature(mix, 0, P)
                else:
                    P = ref.saturation_pressure(mix, 0, T)
                T, P = mpf(T), mpf(P)
                vL, vV = mix.liquid(T, P, 1).v, mix.vapour(T, P, 1).v
                area = mp.quad(lambda v: mix.pressure(T, v, 1), [vL, (vL + vV) / 2, vV])
                self.assertLess(abs(area / (P * (vV - vL)) - 1), mpf("1e-25"))
                self.assertLess(abs(ref.equal_area_residual(mix, 0, T, P)), mpf("1e-25"))
                self.assertGreater(abs(ref.equal_area_residual(mix, 0, T, P * mpf("1.0001"))), mpf("1e-6"))


class FugacityFormula(unittest.TestCase):
    def test_ln_phi_is_the_helmholtz_energy_derivative(self):
        """ln phi_i = d(A_res/RT)/dn_i - ln Z at constant T and V."""
        cases = [(CO2, METHANOL, 0.0, 300.0, 40.0, 0.5), (CO2, ETHANOL, 0.1, 290.0, 46.0, 0.8),
                 (ETHANE, PROPANE, 0.1, 300.0, 20.0, 0.3), (CO2, METHANOL, 0.0, 450.0, 140.0, 0.45)]
        for c1, c2, k, T, P, x1 in cases:
            mix = ref.Mixture(c1, c2, k, ref.MP)
            T, P, x1 = mpf(T), mpf(P), mpf(x1)
            for ph in mix.phases(T, P, x1):
                mu = chemical_potentials(mix, T, ph.v, x1)
                for i, x in enumerate((x1, 1 - x1)):
                    expected = mu[i] - mp.log(x / ph.v) - 1 - mp.log(ph.Z)
                    with self.subTest(T=T, P=P, x1=x1, Z=ph.Z, component=i + 1):
                        self.assertLess(abs(ph.lnphi[i] - expected), mpf("1e-25"))


class BubblePoints(unittest.TestCase):
    CASES = [  # (components, k, mode, condition, x1)
        ((CO2, METHANOL), 0.0, ref.TEMPERATURE, 300.0, 0.97),
        ((CO2, METHANOL), 0.0, ref.TEMPERATURE, 450.0, 0.51),
        ((CO2, METHANOL), 0.0, ref.PRESSURE, 5.0, 0.3),
        ((CO2, METHANOL), 0.0, ref.PRESSURE, 76.0, 0.99),
        ((ETHANE, PROPANE), 0.1, ref.TEMPERATURE, 300.0, 0.5),
        ((CO2, ETHANOL), 0.1, ref.TEMPERATURE, 290.0, 0.7),
    ]

    def test_liquid_and_vapour_share_pressure_and_chemical_potentials(self):
        for comps, k, mode, cond, x1 in self.CASES:
            env = envelope(*comps, k, mode, cond)
            bp = env.bubble(x1)
            with self.subTest(mode=mode, cond=cond, x1=x1):
                self.assertGreater(bp.vapour.v, bp.liquid.v)
                for phase, z in ((bp.liquid, bp.x1), (bp.vapour, bp.y1)):
                    self.assertLess(abs(env.mix.pressure(bp.T, phase.v, z) / bp.P - 1), mpf("1e-25"))
                muL = chemical_potentials(env.mix, bp.T, bp.liquid.v, bp.x1)
                muV = chemical_potentials(env.mix, bp.T, bp.vapour.v, bp.y1)
                for a, b in zip(muL, muV):
                    self.assertLess(abs(a - b), mpf("1e-22"))

    def test_gibbs_duhem_slope_is_the_curve_slope(self):
        """The checker's slope from both phases' Gibbs-Duhem equations equals
        the central difference of neighbouring bubble points."""
        for comps, k, mode, cond, x1 in self.CASES:
            env = envelope(*comps, k, mode, cond)
            bp = env.bubble(x1)
            row = checker.Row(0, x1, float(bp.y1), float(bp.W), ref.TWO_PHASE)
            h = mpf("1e-6")
            curve = (env.bubble(x1 + h).W - env.bubble(x1 - h).W) / (2 * h)
            with self.subTest(mode=mode, cond=cond, x1=x1):
                slope = checker.coexistence_slope(env.mix, mode, cond, row)
                self.assertLess(abs(slope - curve), 1e-6 * max(1, abs(curve)))


class CriticalPoint(unittest.TestCase):
    CASES = [(ref.TEMPERATURE, 450.0), (ref.PRESSURE, 76.0)]

    def test_bubble_curve_closes_in_on_the_heidemann_khalil_point(self):
        """Ten times closer to the critical composition, y1 - x1 and the
        volume gap of the phases are ten times smaller, and P (or T) a
        hundred times closer to the critical value (it levels off)."""
        for mode, cond in self.CASES:
            env = builtin_at(mode, cond)
            (c,) = env.critical_points
            near = [env.bubble(c.x1 - delta) for delta in (mpf("1e-4"), mpf("1e-5"))]
            gaps = [(bp.y1 - bp.x1, bp.vapour.v / bp.liquid.v - 1, abs(bp.W - c.W)) for bp in near]
            ratios = [b / a for a, b in zip(*gaps)]
            with self.subTest(mode=mode):
                self.assertTrue(0 < gaps[1][0] < gaps[0][0])
                self.assertTrue(0.05 < ratios[0] < 0.2 and 0.05 < ratios[1] < 0.2, ratios)
                self.assertTrue(0.005 < ratios[2] < 0.02, ratios)

    def test_newton_step_on_the_conditions_measures_the_distance(self):
        for mode, cond in self.CASES:
            env = builtin_at(mode, cond)
            (c,) = env.critical_points
            with self.subTest(mode=mode):
                self.assertTrue(all(abs(r) < mpf("1e-30") for r in ref.hk_residual(env.mix, c.T, c.v, c.x1)))
                self.assertLess(max(ref.hk_newton_step(env.mix, mode, cond, c.x1, c.W)), mpf("1e-15"))
                off = ref.hk_newton_step(env.mix, mode, cond, c.x1 + mpf("1e-6"), c.W)
                self.assertAlmostEqual(float(off[0]), 1e-6, delta=1e-8)

    def test_typed_order_does_not_matter(self):
        (a,) = builtin_at(ref.TEMPERATURE, 450.0).critical_points
        (b,) = envelope(METHANOL, CO2, 0.0, ref.TEMPERATURE, 450.0).critical_points
        self.assertLess(abs(a.x1 - b.x1) + abs(a.W - b.W), mpf("1e-25"))


class Stability(unittest.TestCase):
    def test_split_liquid_range_is_bounded_by_the_three_phase_line(self):
        """Two liquids and a vapour in equilibrium, solved on their own, give
        the liquid compositions where split-liquid starts and ends."""
        env = envelope(CO2, ETHANOL, 0.1, ref.TEMPERATURE, 290.0)
        statuses = [env.status(i / 100) for i in range(101)]
        split = [i for i, s in enumerate(statuses) if s == {ref.SPLIT_LIQUID}]
        self.assertEqual(split, list(range(split[0], split[-1] + 1)))
        a, b = env.bubble((split[0] - 0.5) / 100), env.bubble((split[-1] + 0.5) / 100)
        mix, T = env.mix, mpf(290)

        def three_phase(u):
            xa, xb, y, P = u[0], u[1], u[2], mp.exp(u[3])
            lnf = [[mp.log(z) + ph.lnphi[0], mp.log(1 - z) + ph.lnphi[1]]
                   for z, ph in ((xa, mix.liquid(T, P, xa)), (xb, mix.liquid(T, P, xb)), (y, mix.vapour(T, P, y)))]
            return [lnf[0][0] - lnf[2][0], lnf[0][1] - lnf[2][1], lnf[1][0] - lnf[2][0], lnf[1][1] - lnf[2][1]]

        xa, xb, _, _ = ref.newton(three_phase, [a.x1, b.x1, a.y1, mp.log(a.W)], ref.MP, mpf("1e-28"), max_step=0.05)
        self.assertGreater(xb - xa, 0.1)
        for x, inside in ((xa - 1e-4, False), (xa + 1e-4, True), (xb - 1e-4, True), (xb + 1e-4, False)):
            self.assertEqual(env.status(float(x)), {ref.SPLIT_LIQUID if inside else ref.TWO_PHASE}, float(x))

    def test_no_two_phase_region_above_both_critical_temperatures(self):
        env = builtin_at(ref.TEMPERATURE, 600.0)
        self.assertEqual(env.branches, [])
        self.assertEqual(env.status(0.5), {ref.SINGLE_PHASE})


class Azeotrope(unittest.TestCase):
    def test_azeotrope_is_the_pressure_maximum_of_the_bubble_curve(self):
        env = envelope(CO2, ETHANE, 0.13, ref.TEMPERATURE, 250.0)
        (z,) = env.azeotropes
        self.assertTrue(0.6 < z.x1 < 0.7, z.x1)
        T, P = mpf(250), z.W
        self.assertGreater(env.mix.vapour(T, P, z.x1).v, 5 * env.mix.liquid(T, P, z.x1).v)
        for x in (z.x1 - mpf("1e-3"), z.x1 + mpf("1e-3")):
            bp = env.bubble(x)
            self.assertLess(bp.W, z.W)
            self.assertLess(abs(bp.y1 - bp.x1), mpf("1e-3"))
        self.assertLess(abs(env.bubble(z.x1).W / z.W - 1), mpf("1e-25"))


class Island(unittest.TestCase):
    """Above both critical pressures, checked by routes the island's own
    search does not take: the constant-temperature envelope and the
    tangent-plane distance of the liquid as it is heated."""

    def test_critical_points_are_those_of_the_constant_temperature_envelopes(self):
        """At each island critical temperature the constant-temperature
        envelope, traced from the methanol end, ends in the same point at
        the island's pressure."""
        env = builtin_at(ref.PRESSURE, 100.0)
        points = env.critical_points
        self.assertEqual(len(points), 2)
        for c in points:
            with self.subTest(x1=float(c.x1)):
                (d,) = envelope(CO2, METHANOL, 0.0, ref.TEMPERATURE, float(c.T)).critical_points
                self.assertLess(abs(d.x1 - c.x1), mpf("1e-12"))
                self.assertLess(abs(d.W / 100 - 1), mpf("1e-12"))
        self.assertTrue(0.1 < points[0].x1 < 0.2 and 0.9 < points[1].x1 < 1, [float(c.x1) for c in points])
        self.assertGreater(points[0].T, points[1].T)

    def test_a_liquid_boils_where_heating_first_makes_it_unstable(self):
        """Every bubble temperature found is where the liquid's stability
        changes; below the lowest the liquid is stable all the way down.
        0.16 boils, recondenses and boils again; 0.95 splits only as the
        vapour of a richer liquid (dew points), so it never boils."""
        cases = [(100.0, 0.16, 2), (100.0, 0.95, 0), (100.0, 0.5, 1)]
        for P, x1, count in cases:
            env = builtin_at(ref.PRESSURE, P)
            found = ref.bubble_temperatures(env.fmix, x1, P, 40.0)
            Ts = [math.exp(u[2]) for u in found]
            with self.subTest(P=P, x1=x1, temperatures=Ts):
                self.assertEqual(len(Ts), count)
                for T in Ts:
                    below = ref.tpd_minimum(env.fmix, T * (1 - 1e-5), P, x1, x1)
                    above = ref.tpd_minimum(env.fmix, T * (1 + 1e-5), P, x1, x1)
                    self.assertLess(min(below, above), 0)
                    self.assertGreater(max(below, above), 0)
                if Ts:
                    unstable = [T for T in range(250, int(Ts[0] * (1 - 1e-5)), 2)
                                if ref.tpd_minimum(env.fmix, T, P, x1, x1) < 0]
                    self.assertEqual(unstable, [])
                    bp = env.bubble(x1)
                    self.assertLess(abs(bp.T / mpf(Ts[0]) - 1), mpf("1e-10"))
                    self.assertGreater(bp.vapour.v, bp.liquid.v)
                else:
                    self.assertEqual(env.status(x1), {ref.SINGLE_PHASE})
                    self.assertLess(ref.tpd_minimum(env.fmix, 340.0, P, x1, x1), 0)

    def test_two_crossings_inside_one_step_are_found(self):
        """A pressure just under the top of the liquid 0.16's bubble curve,
        above every traced point: both crossings lie inside the step that
        holds the maximum, and the liquid's stability changes at each."""
        mix = builtin_at(ref.PRESSURE, 100.0).fmix
        points, steps = ref.bubble_curve_pt(mix, 0.16, 40.0)
        n = max(range(len(points)), key=lambda i: points[i][3])
        (s, top), step = max((ref._highest_on_step(mix, 0.16, st), st) for st in steps[max(n - 1, 0):n + 1])
        P0 = math.exp((top + points[n][3]) / 2)
        Ts = [math.exp(u[2]) for u in ref.bubble_temperatures(mix, 0.16, P0, 40.0)]
        self.assertEqual(len(Ts), 2, (P0, Ts))
        for T in Ts:
            below, above = (ref.tpd_minimum(mix, T * (1 + d), P0, 0.16, 0.16) for d in (-1e-6, 1e-6))
            self.assertLess(min(below, above), 0)
            self.assertGreater(max(below, above), 0)

    def test_no_two_phase_region_above_the_critical_locus(self):
        """At 200 atm no mixture on a grid of compositions and temperatures
        from 200 to 600 K is unstable, and the locus never reaches that
        pressure; the same scan does find the island at 100 atm.  (Far
        below, under 140 K, the model's liquids split into two liquids:
        that is no boiling.)"""
        def unstable(P):
            mix = builtin_at(ref.PRESSURE, P).fmix
            return next(((x1, T) for x1 in (0.5, 0.05, 0.2, 0.35, 0.5, 0.8, 0.95) for T in range(200, 601, 10)
                         if ref.tpd_minimum(mix, T, P, x1, x1) < -ref.TPD_MARGIN), None)

        env = builtin_at(ref.PRESSURE, 200.0)
        self.assertEqual(env.critical_points, [])
        self.assertLess(max(p[3] for p in env.island.locus), 165)
        self.assertIsNone(unstable(200.0))
        self.assertEqual({frozenset(env.status(i / 10)) for i in range(11)}, {frozenset({ref.SINGLE_PHASE})})
        self.assertIsNotNone(unstable(100.0))

    def test_checker_rejects_the_higher_bubble_temperature(self):
        """The liquid 0.16 at 100 atm is also in equilibrium at its second
        bubble temperature: fugacities agree there, only the choice of the
        lowest tells it apart."""
        env = builtin_at(ref.PRESSURE, 100.0)
        upper = ref.bubble_temperatures(env.fmix, 0.16, 100.0, 40.0)[-1]
        bp = ref.bubble_point(env.mix, ref.PRESSURE, 100.0, 0.16, upper)
        self.assertGreater(bp.T, env.bubble(0.16).T + 1)
        row = checker.Row(6, 0.16, float(bp.y1), float(bp.W), ref.TWO_PHASE)
        faults: list[str] = []
        check = checker.CaseCheck(checker.Case("island", [], set()), [row], env, 25, faults)
        check.check_fugacities(row)
        self.assertEqual(faults, [])
        check.check_bubble_point(row)
        self.assertEqual(len(faults), 1)


def bubble_points_by_scanning(mix: ref.Mixture, mode, cond, x1, Ws, y1s):
    """Every bubble point (W, y1) of the liquid x1 that Newton's method at
    fixed x1 reaches from a grid of starts in W and y1, ascending in W:
    found without the traced curve.  Points within 1e-3 of the trivial
    solution y1 = x1 are left out (Newton stagnates there)."""
    found = []
    for W in Ws:
        for y1 in y1s:
            u = [math.log(y1 / x1), math.log((1 - y1) / (1 - x1)), math.log(W)]
            try:
                bp = ref.bubble_point(mix, mode, cond, x1, u, tol=1e-11)
            except (ref.NoConvergence, ValueError, ZeroDivisionError, OverflowError):
                continue
            if (abs(bp.y1 - x1) > 1e-3 and bp.liquid.v < bp.vapour.v
                    and not any(abs(bp.W / w - 1) < 1e-7 for w, _ in found)):
                found.append((bp.W, bp.y1))
    return sorted(found)


class FoldedBubbleCurve(unittest.TestCase):
    """Carbon dioxide-ethanol, k 0.1: where the liquid splits the bubble
    curve folds back in x1, and a liquid has several bubble points.  Each is
    found again by scanning, without the traced curve; the first to boil is
    the highest pressure (constant temperature) or the lowest temperature
    (constant pressure)."""

    CASES = [  # mode, condition, x1, bubble points expected, starts in W, y1
        (ref.TEMPERATURE, 323.0, 0.625, 3, range(80, 112, 2), (0.8, 0.9, 0.95, 0.99)),
        (ref.TEMPERATURE, 323.0, 0.62, 3, range(80, 112, 2), (0.8, 0.9, 0.95, 0.99)),
        (ref.TEMPERATURE, 323.0, 0.61, 1, range(80, 112, 2), (0.8, 0.9, 0.95, 0.99)),
        (ref.PRESSURE, 70.0, 0.925, 2, range(490, 512, 2), (0.6, 0.8, 0.9, 0.95)),
        (ref.TEMPERATURE, 323.0, 0.775, 0, range(80, 112, 2), (0.6, 0.8, 0.9, 0.95)),
    ]

    def test_first_boiling_point_is_the_extreme_of_all_found_by_scanning(self):
        for mode, cond, x1, count, Ws, y1s in self.CASES:
            env = envelope(CO2, ETHANOL, 0.1, mode, cond)
            scanned = bubble_points_by_scanning(env.fmix, mode, cond, x1, [float(W) for W in Ws], y1s)
            with self.subTest(mode=mode, x1=x1, found=scanned):
                self.assertEqual(len(scanned), count)
                br = env.branch_at(x1)
                if not count:
                    self.assertIsNone(br)
                    self.assertEqual(env.status(x1), {ref.SINGLE_PHASE})
                    continue
                traced = sorted(float(b.W) for _, _, b in env.crossings(br, x1))
                self.assertEqual(len(traced), count)
                for (W, _), V in zip(scanned, traced):
                    self.assertLess(abs(W / V - 1), 1e-9)
                W, y1 = scanned[-1] if mode == ref.TEMPERATURE else scanned[0]
                bp = env.bubble(x1)
                self.assertLess(abs(bp.W / mpf(W) - 1), mpf("1e-9"))
                self.assertLess(abs(bp.y1 - mpf(y1)), mpf("1e-9"))

    def test_checker_rejects_a_bubble_point_that_does_not_boil_first(self):
        """0.625 at 323 K is in equilibrium at 90.21 atm too, where its
        liquid would split: fugacities agree, only the rule tells it apart."""
        env = envelope(CO2, ETHANOL, 0.1, ref.TEMPERATURE, 323.0)
        others = [b for _, _, b in env.crossings(env.branch_at(0.625), 0.625) if b.W < 90.5]
        self.assertEqual(len(others), 2)
        for other in others:
            bp = ref.bubble_point(env.mix, ref.TEMPERATURE, 323.0, 0.625,
                                  [math.log(other.y1 / 0.625), math.log((1 - other.y1) / 0.375), math.log(other.W)])
            row = checker.Row(27, 0.625, float(bp.y1), float(bp.W), ref.TWO_PHASE)
            faults: list[str] = []
            check = checker.CaseCheck(checker.Case("fold", [], set()), [row], env, 40, faults)
            check.check_fugacities(row)
            self.assertEqual(faults, [])
            check.check_bubble_point(row)
            self.assertEqual(len(faults), 1)


class Checker(unittest.TestCase):
    """check_envelope against stand-ins for norvane-sweep that write the
    reference's own CSV, whole or with one fault."""

    CASE = checker.Case("stand-in", ["--tc1", "512.6", "--pc1", "79.8", "--w1", "0.556", "--tc2", "304.3",
                                     "--pc2", "72.8", "--w2", "0.228", "--temperature", "450", "--div", "7"],
                        {ref.TWO_PHASE, ref.CRITICAL, ref.SINGLE_PHASE})

    @classmethod
    def setUpClass(cls):
        cls.csv = ref.envelope_csv(cls.CASE.args)
        cls.dir = tempfile.TemporaryDirectory()

    @classmethod
    def tearDownClass(cls):
        cls.dir.cleanup()

    def faults_of(self, csv: bytes, exit_code: int = 0) -> list[str]:
        data = os.path.join(self.dir.name, "out.csv")
        with open(data, "wb") as f:
            f.write(csv)
        tool = os.path.join(self.dir.name, "stand-in")
        with open(tool, "w") as f:
            f.write("#!/bin/sh\ncat '%s'\nexit %d\n" % (data, exit_code))
        os.chmod(tool, os.stat(tool).st_mode | stat.S_IEXEC)
        return checker.check_case(tool, self.CASE)

    def lines(self) -> list[str]:
        return self.csv.decode("utf-8").split("\n")

    def with_line(self, n: int, text: str) -> bytes:
        lines = self.lines()
        lines[n] = text
        return "\n".join(lines).encode()

    def test_reference_csv_passes(self):
        self.assertEqual(self.faults_of(self.csv), [])
        self.assertIn(",critical\n", self.csv.decode())

    def test_each_fault_is_found(self):
        lines = self.lines()
        x, y, p, status = lines[3].split(",")
        crit = next(n for n, line in enumerate(lines) if line.endswith(",critical"))
        cx, _, cp, _ = lines[crit].split(",")
        faults = {
            "pressure 1e-8 off": self.with_line(3, ",".join([x, y, repr(float(p) * (1 + 1e-8)), status])),
            "vapour fraction 1e-8 off": self.with_line(3, ",".join([x, repr(float(y) + 1e-8), p, status])),
            "pure end 1e-8 off": self.with_line(1, "0,0,%r,two-phase" % (float(lines[1].split(",")[2]) * (1 + 1e-8))),
            "critical point 1e-7 off": self.with_line(crit, "%r,%r,%s,critical" % ((float(cx) + 1e-7,) * 2 + (cp,))),
            "critical row left out": "\n".join(lines[:crit] + lines[crit + 1:]).encode(),
            "two-phase point said single-phase": self.with_line(3, x + ",,,single-phase"),
            "grid point one unit off i/div": self.with_line(2, lines[2].replace("0.14285714285714285",
                                                                                 repr(math.nextafter(1 / 7, 1)))),
            "longer than shortest round trip": self.with_line(2, lines[2].replace("0.14285714285714285",
                                                                                  "0.14285714285714284921")),
            "no byte-order mark": self.csv[3:],
            "CR LF line ends": self.csv.replace(b"\n", b"\r\n"),
        }
        self.assertTrue(lines[2].startswith("0.14285714285714285,"))
        for name, csv in faults.items():
            with self.subTest(name):
                self.assertNotEqual(csv, self.csv)
                found = self.faults_of(csv)
                self.assertNotEqual(found, [])
        with self.subTest("exit 1"):
            self.assertNotEqual(self.faults_of(self.csv, exit_code=1), [])


if __name__ == "__main__":
    unittest.main()
