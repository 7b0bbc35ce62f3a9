#include "model/eq_solver.h"

#include <cmath>

#include "model/powers.h"

namespace {
// Term by term and summed left to right, not by Horner's scheme: the order
// fixes the last bit.
double cubic(const CalcState& s, double Z)
{
    return ((cubed(Z) + s.Coeff2 * squared(Z)) + s.Coeff1 * Z) + s.Coeff0;
}
}

double EqSolver::solver(CalcState& s)
{
    double Z0 = 1;
    double Z = s.Ztemp;
    int passes = 0;
    while (std::fabs(Z0 - Z) > Flag) {
        const double Value0 = cubic(s, Z);
        Z0 = Z;
        const double Valuemax = cubic(s, Z0 + Width / 2);
        const double Valuemin = cubic(s, Z0 - Width / 2);
        const double Slope = (Valuemax - Valuemin) / Width;
        Z = Z0 - Value0 / Slope;
        ++passes;
        // A NaN would end the loop as if it had settled; it is a failure.
        if (!std::isfinite(Z)) {
            fail(s, Slope == 0 ? FailReason::RootFinderZeroSlope : FailReason::RootFinderNonFinite);
            break;
        }
        // The pass that goes past the limit fails even when its step met the
        // tolerance.
        if (passes > passLimit) {
            fail(s, FailReason::RootFinderPassLimit);
            break;
        }
    }
    s.solverPasses += passes;
    return Z;
}
