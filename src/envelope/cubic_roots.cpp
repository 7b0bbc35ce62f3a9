#include "envelope/cubic_roots.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
double polish(double c2, double c1, double c0, double z)
{
    for (int pass = 0; pass < 3; ++pass) {
        const double f = ((z + c2) * z + c1) * z + c0;
        const double slope = (3 * z + 2 * c2) * z + c1;
        if (f == 0 || slope == 0)
            break;
        const double step = f / slope;
        const double next = z - step;
        if (!std::isfinite(next) || std::fabs(step) >= std::fabs(z) * 0.5 + 1e-300)
            break;
        z = next;
        if (std::fabs(step) <= std::fabs(z) * 1e-16)
            break;
    }
    return z;
}
}

CubicRoots cubicRootsAbove(double c2, double c1, double c0, double bound)
{
    // Depressed cubic t³ + p·t + q with Z = t − c2/3.
    const double shift = c2 / 3;
    const double p = c1 - c2 * shift;
    const double q = (2 * shift * shift - c1) * shift + c0;
    double found[3];
    int n = 0;
    const double half = q / 2;
    const double third = p / 3;
    const double discriminant = half * half + third * third * third;
    if (discriminant > 0) {
        // One real root; the sign choice keeps the sum free of cancellation.
        const double u = std::cbrt(-half - std::copysign(std::sqrt(discriminant), half));
        found[n++] = (u == 0 ? 0 : u - third / u) - shift;
    } else {
        const double r = std::sqrt(-third);
        const double cosine = std::clamp(-half / (r * r * r), -1.0, 1.0);
        const double angle = std::acos(cosine) / 3;
        for (int j = 0; j < 3; ++j)
            found[n++] = 2 * r * std::cos(angle - 2 * std::numbers::pi * j / 3) - shift;
    }
    CubicRoots roots;
    for (int j = 0; j < n; ++j) {
        const double z = polish(c2, c1, c0, found[j]);
        if (z > bound)
            roots.root[roots.count++] = z;
    }
    for (int j = 1; j < roots.count && j < 3; ++j)
        for (int i = j; i > 0 && roots.root[i] < roots.root[i - 1]; --i)
            std::swap(roots.root[i], roots.root[i - 1]);
    return roots;
}
