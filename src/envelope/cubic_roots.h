#pragma once

// Real roots of Z³ + c2·Z² + c1·Z + c0 = 0 above a lower bound, from the
// closed form and then polished by Newton's method on the cubic itself, so
// that each simple root is exact to a few units in the last place.
struct CubicRoots {
    int count = 0;          // 0, 1, 2 or 3 roots above the bound
    double root[3] = {};    // ascending
};
CubicRoots cubicRootsAbove(double c2, double c1, double c0, double bound);
