#include "envelope/liquid_stability.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
// Below this the minimum is no rounding of a zero (the terms are of order 1–30).
constexpr double negativeDistance = -1e-9;
constexpr int scanPoints = 64;

struct TangentPlane {
    const Mixture& mix;
    Attraction att;
    double T, P;
    double d[2];

    double distance(double w1) const
    {
        const PhasePair pair = phaseStates(mix, att, T, P, w1);
        if (pair.count == 0)
            return INFINITY;
        const double w[2] = {w1, 1 - w1};
        double best = INFINITY;
        for (int r = 0; r < pair.count; ++r) {
            double sum = 0;
            for (int i = 0; i < 2; ++i)
                sum += w[i] * (std::log(w[i]) + pair.root[r].lnPhi[i] - d[i]);
            best = std::min(best, sum);
        }
        return best;
    }
};

// Golden-section search for the minimum inside [lo, hi].
double refinedMinimum(const TangentPlane& plane, double lo, double hi)
{
    const double ratio = 0.6180339887498949;  // (√5 − 1)/2
    double a = hi - ratio * (hi - lo), b = lo + ratio * (hi - lo);
    double fa = plane.distance(a), fb = plane.distance(b);
    for (int pass = 0; pass < 32 && fa > negativeDistance && fb > negativeDistance; ++pass) {
        if (fa < fb) {
            hi = b, b = a, fb = fa;
            a = hi - ratio * (hi - lo);
            fa = plane.distance(a);
        } else {
            lo = a, a = b, fa = fb;
            b = lo + ratio * (hi - lo);
            fb = plane.distance(b);
        }
    }
    return std::min(fa, fb);
}
}

bool liquidSplits(const Mixture& mix, double T, double P, double x1, const PhaseState& liquid)
{
    // A pure liquid cannot split by composition.
    if (!(x1 > 0 && x1 < 1))
        return false;
    const TangentPlane plane{mix, attractionAt(mix, T), T, P,
                             {std::log(x1) + liquid.lnPhi[0], std::log(1 - x1) + liquid.lnPhi[1]}};
    // Trial compositions denser towards both pure ends, where minima are narrow.
    double w[scanPoints], f[scanPoints];
    for (int j = 0; j < scanPoints; ++j) {
        w[j] = (1 - std::cos(std::numbers::pi * (j + 0.5) / scanPoints)) / 2;
        f[j] = plane.distance(w[j]);
        if (f[j] < negativeDistance)
            return true;
    }
    for (int j = 1; j + 1 < scanPoints; ++j) {
        // A minimum that brackets x itself is x's own zero (x is a stationary
        // point); a locally unstable x shows as negative scan values instead.
        if (f[j] <= f[j - 1] && f[j] <= f[j + 1] && !(w[j - 1] <= x1 && x1 <= w[j + 1]))
            if (refinedMinimum(plane, w[j - 1], w[j + 1]) < negativeDistance)
                return true;
    }
    return false;
}
