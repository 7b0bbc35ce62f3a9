#pragma once

#include "model/calc_state.h"

// Fugacities φi·P·xi of the two components in the phase just evaluated, atm.
namespace Fugacity {
double fugacity1(const CalcState& s, double P, double E1, double E2);
double fugacity2(const CalcState& s, double P, double E1, double E2);
// The same from a coefficient already computed for this state.
inline double fromCoefficient(double fugcoeff, double P, double E) { return (fugcoeff * P) * E; }
}
