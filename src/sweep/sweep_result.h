#pragma once

#include <vector>

// The points of one pass, components in sweep order. Pressure is filled only in
// constant-temperature mode and Temperature only in constant-pressure mode.
struct SweepResult {
    std::vector<double> divX1, divX2;  // liquid mole fractions
    std::vector<double> divY1, divY2;  // vapour mole fractions
    std::vector<double> Pressure;      // bubble pressure, atm
    std::vector<double> Temperature;   // bubble temperature, K
};
