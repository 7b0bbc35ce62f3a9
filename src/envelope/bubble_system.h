#pragma once

#include <array>

#include "envelope/mixture.h"

// The bubble point of a binary liquid as a system of three equations in four
// unknowns u = (ln K1, ln K2, θ, x1), θ being ln P at constant temperature or
// ln T at constant pressure:
//   ln Ki + ln φi(vapour y) − ln φi(liquid x) = 0   (i = 1, 2),
//   K1·x1 + K2·x2 − 1 = 0,                          yi = Ki·xi.
// One unknown is specified; Newton's method finds the other three.
using BubbleVector = std::array<double, 4>;
enum BubbleUnknown { lnK1 = 0, lnK2 = 1, theta = 2, liquidX1 = 3 };

struct BubbleSystem {
    const Mixture& mix;
    bool constantTemperature;
    double condition;  // T in K, or P in atm
    // Beside a critical point: a more careful Jacobian (see solveBubble).
    bool nearCritical = false;

    double temperature(const BubbleVector& u) const;
    double pressure(const BubbleVector& u) const;
};

struct BubbleSolution {
    bool converged = false;
    int iterations = 0;
    BubbleVector u{};
    double ZL = 0, ZV = 0;
    double y1 = 0;
};

// Newton's method from u with unknown u[held] fixed; it stops when the equations hold
// to within rounding (fugacities equal to about 1e-13).
BubbleSolution solveBubble(const BubbleSystem& system, BubbleVector u, int held);

// du/du[held] along the curve at a solution (its held entry is 1), or NaNs
// where the curve cannot be continued in that unknown.
BubbleVector bubbleTangent(const BubbleSystem& system, const BubbleVector& u, int held);

// The value column of a solution: pressure (constant temperature) or temperature.
double bubbleValue(const BubbleSystem& system, const BubbleVector& u);
