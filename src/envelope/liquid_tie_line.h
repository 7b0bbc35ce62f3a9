#pragma once

#include <optional>

#include "envelope/mixture.h"

// Two liquids in equilibrium at a given temperature and pressure, from two
// compositions on either side of their region (a liquid that splits and the
// phase the tangent-plane test says would form): a start for Newton's method
// on the equal-fugacity equations, which from such a start may miss by
// orders of magnitude where one liquid is nearly pure.
struct LiquidTieLine {
    double poorer;  // x1 of the liquid poorer in component 1
    double richer;  // x1 of the liquid richer in component 1
};

// Successive substitution on the distribution ratios Ki = φi(poorer)/φi(richer):
// for two components the ratios give both compositions directly,
//   poorer = (1 − K2)/(K1 − K2), richer = K1·poorer.
// None where it leaves (0, 1), runs into one liquid, or does not settle.
std::optional<LiquidTieLine> liquidTieLine(const Mixture& mix, double T, double P, double a, double b);
