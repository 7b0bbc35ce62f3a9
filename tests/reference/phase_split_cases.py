"""The pairs on which the phase-split reference and the --curves checker run,
with the source of every value and what each case shows in this model
(checked by test_phase_split_reference.py).

Critical constants and acentric factors: the reference equation of state of
each component, the equation's paper named beside each, with the values as
CoolProp's fluid files give them (dev/fluids/*.json at commit
ea27c6394887390270a03dcd0ad00a1274be4efc; Copyright (c) 2012-2018 Ian H.
Bell and other CoolProp developers, MIT licence).  Pressures in Pa there,
atm here.

Interaction parameters: DECHEMA's Peng-Robinson fits, Knapp, Doering,
Oellrich, Ploecker and Prausnitz, "Vapor-Liquid Equilibria for Mixtures of
Low Boiling Substances", DECHEMA Chemistry Data Series VI (1982), page and
fitted range beside each; read in ChemSep's table of them, pr.ipd
(Copyright 2009 Harry Kooijman and Ross Taylor; repository DanWBR/dwsim,
DWSIM.Thermodynamics/Assets/ChemSepIPD/pr.ipd at commit
311891e52af10eaa008f141ecb747991ccf4cf53).  The table has no
water-hydrocarbon pair there: those run with k = 0, which already gives
them two liquids and a three-phase line in this model.
"""

from __future__ import annotations

from dataclasses import dataclass

import phase_split_reference as ps
from envelope_reference import PRESSURE, TEMPERATURE, Component

ATM = 101325.0   # Pa

# Span and Wagner, J. Phys. Chem. Ref. Data 25 (1996) 1509.
CARBON_DIOXIDE = Component(304.1282, 7377300.0 / ATM, 0.22394)
# IAPWS-95: Wagner and Pruss, J. Phys. Chem. Ref. Data 31 (2002) 387.
WATER = Component(647.096, 22064000.0 / ATM, 0.3442920843)
# Thol, Lemmon and Span, High Temp.-High Press. 41 (2012) 81.
BENZENE = Component(562.02, 4894000.0 / ATM, 0.2108369732700151)
# Thol, Wang, Lemmon and Span, "Fundamental Equations of State for
# Hydrocarbons. Part II. n-Hexane", Fluid Phase Equilib. (2019).
N_HEXANE = Component(507.82, 3044115.328359688 / ATM, 0.3003189315498438)
# Setzmann and Wagner, J. Phys. Chem. Ref. Data 20 (1991) 1061.
METHANE = Component(190.564, 4599200.0 / ATM, 0.01142)
# Lemmon and Huber, Energy Fuels 18 (2004) 960.
N_DODECANE = Component(658.1, 1817000.0 / ATM, 0.574182221240689)
# Lemmon and Span, J. Chem. Eng. Data 51 (2006) 785.
N_DECANE = Component(617.7, 2103000.0 / ATM, 0.4884)
# de Reuck and Craven, Methanol: International Thermodynamic Tables of the
# Fluid State 12 (Blackwell, Oxford 1993).
METHANOL = Component(512.5, 8089818.709840331 / ATM, 0.5649374879079412)

K_CARBON_DIOXIDE_WATER = 0.0952    # DECHEMA VI p. 635, fitted 383-623 K
K_METHANE_N_HEXANE = 0.0444        # DECHEMA VI p. 458, fitted 182-273 K
K_METHANE_N_HEXANE_WIDE = 0.04     # DECHEMA VI p. 453, fitted 183-423 K
K_CARBON_DIOXIDE_N_DECANE = 0.1141  # DECHEMA VI p. 638, no range given
K_CARBON_DIOXIDE_METHANOL = 0.0583  # DECHEMA VI p. 623, fitted 298-313 K
# Not a fitted value (the table has none for the pair): a k of the size
# fitted for carbon dioxide with the heavier n-alkanes, chosen where this
# model gives the pair two liquids only far above its vapour-liquid lens.
K_CARBON_DIOXIDE_N_DODECANE = 0.08


@dataclass(frozen=True)
class Case:
    name: str
    c1: Component
    c2: Component
    k: float
    mode: str
    cond: float
    shows: frozenset     # (branch name, frozenset of its two ends' kinds) of every branch
    why: str

    def args(self) -> list[str]:
        """norvane-sweep's arguments for the case (components as typed)."""
        out = []
        for n, c in (("1", self.c1), ("2", self.c2)):
            out += ["--tc" + n, repr(c.Tc), "--pc" + n, repr(c.Pc), "--w" + n, repr(c.w)]
        out += ["--k", repr(self.k), "--" + self.mode, repr(self.cond)]
        return out


def _shows(*branches) -> frozenset:
    return frozenset((name, frozenset(ends)) for name, *ends in branches)


_E, _C, _3 = ps.END, ps.CRITICAL, ps.THREE_PHASE
_HETEROGENEOUS = _shows((ps.LIQUID2_VAPOUR, _E, _3), (ps.LIQUID1_VAPOUR, _E, _3), (ps.LIQUID_LIQUID, _3, _E))

CASES = [
    Case("carbon dioxide-water 298.15 K", CARBON_DIOXIDE, WATER, K_CARBON_DIOXIDE_WATER, TEMPERATURE, 298.15,
         _HETEROGENEOUS,
         "below carbon dioxide's critical temperature: a three-phase pressure just under its vapour "
         "pressure; the liquid-liquid branch rises to the ceiling (type III)"),
    Case("carbon dioxide-water 323.15 K", CARBON_DIOXIDE, WATER, K_CARBON_DIOXIDE_WATER, TEMPERATURE, 323.15,
         _shows((ps.LIQUID_VAPOUR, _E, _E)),
         "above carbon dioxide's critical temperature and the three-phase line: one branch from "
         "boiling water up to the ceiling, with no critical point (type III)"),
    Case("water-benzene 1 atm", WATER, BENZENE, 0.0, PRESSURE, 1.0, _HETEROGENEOUS,
         "the classic heterogeneous azeotrope: both liquids boil together below either pure boiling point"),
    Case("water-benzene 298.15 K", WATER, BENZENE, 0.0, TEMPERATURE, 298.15, _HETEROGENEOUS,
         "the same pair at constant temperature: the three-phase pressure above both vapour pressures"),
    Case("water-n-hexane 1 atm", WATER, N_HEXANE, 0.0, PRESSURE, 1.0, _HETEROGENEOUS,
         "a heterogeneous azeotrope whose water-rich liquid holds under 1e-9 of n-hexane"),
    Case("methane-n-hexane 192 K", METHANE, N_HEXANE, K_METHANE_N_HEXANE, TEMPERATURE, 192.0,
         _shows((ps.LIQUID2_VAPOUR, _E, _3), (ps.LIQUID1_VAPOUR, _3, _C), (ps.LIQUID_LIQUID, _3, _C)),
         "above methane's critical temperature: the methane-rich liquid's branch runs from the three-phase "
         "point to a critical point, the liquid-liquid branch to a liquid-liquid critical point"),
    Case("carbon dioxide-n-dodecane 300 K", CARBON_DIOXIDE, N_DODECANE, K_CARBON_DIOXIDE_N_DODECANE, TEMPERATURE,
         300.0, _shows((ps.LIQUID_VAPOUR, _E, _E), (ps.LIQUID_LIQUID, _E, _C)),
         "an ordinary lens from pure end to pure end, and far above it a liquid-liquid region that no "
         "branch from a pure end reaches: from a liquid-liquid critical point up to the ceiling"),
    *[Case("carbon dioxide-n-dodecane %g atm" % P, CARBON_DIOXIDE, N_DODECANE, K_CARBON_DIOXIDE_N_DODECANE,
           PRESSURE, P, _shows((ps.LIQUID_VAPOUR, _E, _C), (ps.LIQUID_LIQUID, _E, _C)),
           "below carbon dioxide's critical pressure: the lens from boiling carbon dioxide to a critical "
           "point, and below it a liquid-liquid region that no branch from a pure end reaches, from the "
           "floor up to a liquid-liquid critical point under carbon dioxide's boiling point")
      for P in (50.0, 70.0)],
    Case("carbon dioxide-n-dodecane 100 atm", CARBON_DIOXIDE, N_DODECANE, K_CARBON_DIOXIDE_N_DODECANE, PRESSURE,
         100.0, _shows((ps.LIQUID_VAPOUR, _C, _C), (ps.LIQUID_LIQUID, _E, _C)),
         "above both critical pressures: no liquid boils at either end; a vapour-liquid island between "
         "two critical points, and below it the liquid-liquid region from the floor to its critical point"),
    Case("carbon dioxide-n-decane 70 atm", CARBON_DIOXIDE, N_DECANE, K_CARBON_DIOXIDE_N_DECANE, PRESSURE, 70.0,
         _shows((ps.LIQUID2_VAPOUR, _E, _3), (ps.LIQUID1_VAPOUR, _3, _C), (ps.LIQUID_LIQUID, _3, _E)),
         "just below carbon dioxide's critical pressure: a three-phase temperature just above its boiling "
         "point; the liquid-liquid branch narrows to its closest tie line near 298 K and widens again "
         "down to the floor"),
    Case("carbon dioxide-methanol 70 atm", CARBON_DIOXIDE, METHANOL, K_CARBON_DIOXIDE_METHANOL, PRESSURE, 70.0,
         _shows((ps.LIQUID_VAPOUR, _E, _E), (ps.LIQUID_LIQUID, _E, _C)),
         "just below carbon dioxide's critical pressure: a lens from pure end to pure end, and below it two "
         "liquids from the floor up to their critical point"),
    Case("carbon dioxide-methanol 100 atm", CARBON_DIOXIDE, METHANOL, K_CARBON_DIOXIDE_METHANOL, PRESSURE, 100.0,
         _shows((ps.LIQUID_VAPOUR, _C, _C), (ps.LIQUID_LIQUID, _E, _C)),
         "above both critical pressures: the island between two critical points, and below it two "
         "liquids from the floor up to their critical point near 263 K"),
    Case("methane-n-hexane 20 atm", METHANE, N_HEXANE, K_METHANE_N_HEXANE_WIDE, PRESSURE, 20.0, _HETEROGENEOUS,
         "below methane's critical pressure: the three-phase temperature just above methane's boiling "
         "point, the liquid-liquid branch down to the floor"),
    Case("methane-n-hexane 40 atm", METHANE, N_HEXANE, K_METHANE_N_HEXANE, PRESSURE, 40.0,
         _shows((ps.LIQUID2_VAPOUR, _E, _3), (ps.LIQUID1_VAPOUR, _3, _C), (ps.LIQUID_LIQUID, _3, _E)),
         "above n-hexane's critical pressure: the three-phase temperature just above methane's boiling "
         "point, the liquid-liquid branch down to the floor"),
]


_diagrams: dict = {}


def diagram(case: Case) -> ps.PhaseDiagram:
    """The case's diagram, computed once per process."""
    if case.name not in _diagrams:
        _diagrams[case.name] = ps.PhaseDiagram(case.c1, case.c2, case.k, case.mode, case.cond)
    return _diagrams[case.name]


def case_named(name: str) -> Case:
    (case,) = [c for c in CASES if c.name == name]
    return case

