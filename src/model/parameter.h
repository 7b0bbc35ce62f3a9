#pragma once

#include "model/calc_state.h"

// Attraction parameters of the pure components at a temperature, L²·atm/mol².
namespace Parameter {
double a1(const CalcState& s, double T);
double a2(const CalcState& s, double T);
}
