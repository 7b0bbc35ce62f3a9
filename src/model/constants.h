#pragma once

// Gas constant in L·atm/(mol·K), to the four figures the method uses.
inline constexpr double R = 0.08205;

// Peng–Robinson (1976) constants: Ωa for the attraction parameter, Ωb for the
// co-volume, and the coefficients of the slope m(ω) of the temperature function.
inline constexpr double attractionConstant = 0.45724;
inline constexpr double coVolumeConstant = 0.0778;
inline constexpr double slopeConstant0 = 0.37464;
inline constexpr double slopeConstant1 = 1.54226;
inline constexpr double slopeConstant2 = 0.26992;
