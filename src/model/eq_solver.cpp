#include "model/eq_solver.h"

#include <cmath>

#include "model/powers.h"

namespace EqSolver {
namespace {

// Term by term and summed left to right, not by Horner's scheme: the order
// fixes the last bit.
template <bool fusedMultiplyAdd>
[[gnu::always_inline]] inline double cubic(const CalcState& s, double Z)
{
    const auto [square, cube] = ExactPowers::squareAndCube<fusedMultiplyAdd>(Z);
    return ((cube + s.Coeff2 * square) + s.Coeff1 * Z) + s.Coeff0;
}

template <bool fusedMultiplyAdd>
[[gnu::always_inline]] inline double search(CalcState& s)
{
    double Z0 = 1;
    double Z = s.Ztemp;
    int passes = 0;
    while (std::fabs(Z0 - Z) > Flag) {
        const double Value0 = cubic<fusedMultiplyAdd>(s, Z);
        Z0 = Z;
        const double Valuemax = cubic<fusedMultiplyAdd>(s, Z0 + Width / 2);
        const double Valuemin = cubic<fusedMultiplyAdd>(s, Z0 - Width / 2);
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

// The same search compiled for processors with fused multiply-add, which
// takes the exact error of a product in one instruction; chosen at run time.
[[gnu::target("fma")]] double searchWithFusedMultiplyAdd(CalcState& s) { return search<true>(s); }

double searchWithoutFusedMultiplyAdd(CalcState& s) { return search<false>(s); }

}

double solver(CalcState& s)
{
    static const bool hasFusedMultiplyAdd = __builtin_cpu_supports("fma");
    return hasFusedMultiplyAdd ? searchWithFusedMultiplyAdd(s) : searchWithoutFusedMultiplyAdd(s);
}

}
