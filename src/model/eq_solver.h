#pragma once

#include "model/calc_state.h"

// Newton's method with a central-difference slope on the cubic whose
// coefficients are in the state, started from s.Ztemp. The start value alone
// decides which root is found: 0.0001 climbs onto the smallest (liquid-like),
// 10000 comes down onto the largest (vapour-like).
namespace EqSolver {
inline constexpr double Width = 0.0001;  // central-difference width
inline constexpr double Flag = 1e-06;    // step tolerance
inline constexpr int passLimit = 1000;

// The root reached, or on failure the last value; a failure raises ErrorFlag.
double solver(CalcState& s);
}
