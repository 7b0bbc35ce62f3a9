#pragma once

#include "model/calc_state.h"
#include "model/temperature_terms.h"
#include "sweep/computation.h"

// Fugacity coefficients and fugacities of one evaluated phase.
struct PhaseFugacity {
    double fugcoeff1, fugcoeff2;
    double fugacity1, fugacity2;  // atm
};

// Root-finder starts: the liquid-like and the vapour-like root.
inline constexpr double liquidRootStart = 0.0001;
inline constexpr double vapourRootStart = 10000;

// Evaluates the phase of composition (E1, E2) at s.T, whose terms are t, and P
// from the root-finder start value, leaving a, b, the coefficients, Ztemp and Z
// in the state.
Computation<PhaseFugacity> evaluatePhase(CalcState& s, TemperatureTerms t, double E1, double E2, double P,
                                         double start);
// Its two halves, around the root search: the state set for the search, and
// the fugacities from the root in s.Z.
void preparePhase(CalcState& s, const TemperatureTerms& t, double E1, double E2, double P, double start);
PhaseFugacity phaseFugacity(const CalcState& s, const TemperatureTerms& t, double E1, double E2, double P);

inline constexpr int bubblePointPassLimit = 10000;

struct BubblePoint {
    double P;       // atm, after the last update
    double E1, E2;  // the vapour composition of the last pass
};

// Bubble pressure of the liquid (X1, X2) at s.T by successive substitution on
// the fugacity coefficients, from the starting pressure P, until the summed
// fugacity differences are within the tolerance (atm). A pass limit or a
// non-finite value raises ErrorFlag.
Computation<BubblePoint> bubblePoint(CalcState& s, double X1, double X2, double P, double tolerance);
