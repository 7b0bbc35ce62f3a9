#pragma once

#include "model/calc_state.h"

// Peng–Robinson fugacity coefficients of the two components in the phase just
// evaluated: they read Z, ParamA, ParamB, T, a and b from the state, which must
// have been formed from the same composition.
namespace FugCoeff {
double fugcoeff1(const CalcState& s, double E1, double E2);
double fugcoeff2(const CalcState& s, double E1, double E2);
}
