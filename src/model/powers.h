#pragma once

#include <cmath>

// Squares and cubes that the model's formulas write as powers are taken with the
// C library's pow, never as x * x: the two differ in the last bit for about one
// value in 1,200, and one such bit can change an iteration's pass count and so a
// printed digit. The build keeps the compiler from folding these calls
// (-fno-builtin-pow).
inline double squared(double x) { return std::pow(x, 2.0); }
inline double cubed(double x) { return std::pow(x, 3.0); }
