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

// The largest real root from the closed form; it is of the order of the
// coefficients, so the closed form's absolute rounding is small beside it.
double largestRoot(double c2, double c1, double c0)
{
    // Depressed cubic t³ + p·t + q with Z = t − c2/3.
    const double shift = c2 / 3;
    const double p = c1 - c2 * shift;
    const double q = (2 * shift * shift - c1) * shift + c0;
    const double half = q / 2;
    const double third = p / 3;
    const double discriminant = half * half + third * third * third;
    if (discriminant > 0) {
        // One real root; the sign choice keeps the sum free of cancellation.
        const double u = std::cbrt(-half - std::copysign(std::sqrt(discriminant), half));
        return (u == 0 ? 0 : u - third / u) - shift;
    }
    const double r = std::sqrt(-third);
    const double cosine = std::clamp(-half / (r * r * r), -1.0, 1.0);
    return 2 * r * std::cos(std::acos(cosine) / 3) - shift;
}
}

CubicRoots cubicRootsAbove(double c2, double c1, double c0, double bound)
{
    const double largest = polish(c2, c1, c0, largestRoot(c2, c1, c0));
    double found[3] = {largest, 0, 0};
    int n = 1;
    // The other two solve z² + (c2 + Z)·z − c0/Z = 0; taking their product
    // from c0 keeps a liquid root far below the largest exact, where the
    // closed form would leave it with only the largest root's absolute error.
    if (largest != 0) {
        const double linear = c2 + largest;
        const double product = -c0 / largest;
        const double discriminant = linear * linear - 4 * product;
        if (discriminant >= 0) {
            const double t = -(linear + std::copysign(std::sqrt(discriminant), linear)) / 2;
            if (t != 0) {
                found[n++] = polish(c2, c1, c0, t);
                found[n++] = polish(c2, c1, c0, product / t);
            }
        }
    }
    CubicRoots roots;
    for (int j = 0; j < n; ++j)
        if (found[j] > bound)
            roots.root[roots.count++] = found[j];
    for (int j = 1; j < roots.count && j < 3; ++j)
        for (int i = j; i > 0 && roots.root[i] < roots.root[i - 1]; --i)
            std::swap(roots.root[i], roots.root[i - 1]);
    return roots;
}
