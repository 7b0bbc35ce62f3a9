#include "sweep/bubble_point.h"

#include <cmath>

#include "model/coefficient.h"
#include "model/eq_solver.h"
#include "model/fug_coeff.h"
#include "model/fugacity.h"
#include "model/mix_parameter.h"

PhaseFugacity evaluatePhase(CalcState& s, double E1, double E2, double P, double start)
{
    s.a = MixParameter::mix_a(s, s.T, E1, E2);
    s.b = MixParameter::mix_b(s, E1, E2);
    s.ParamA = Coefficient::ParamA(s.a, s.T, P);
    s.ParamB = Coefficient::ParamB(s.b, s.T, P);
    s.Coeff2 = Coefficient::Coeff2(s.a, s.b, s.T, P);
    s.Coeff1 = Coefficient::Coeff1(s.a, s.b, s.T, P);
    s.Coeff0 = Coefficient::Coeff0(s.a, s.b, s.T, P);
    s.Ztemp = start;
    s.Z = EqSolver::solver(s);
    // Each coefficient once: the fugacity would only compute it again.
    const double fugcoeff1 = FugCoeff::fugcoeff1(s, E1, E2);
    const double fugcoeff2 = FugCoeff::fugcoeff2(s, E1, E2);
    return {fugcoeff1, fugcoeff2, Fugacity::fromCoefficient(fugcoeff1, P, E1),
            Fugacity::fromCoefficient(fugcoeff2, P, E2)};
}

double bubblePoint(CalcState& s, double X1, double X2, double P, double tolerance, double& E1,
                   double& E2)
{
    int Count = 1;
    double SubtFug1 = 1;
    double SubtFug2 = 1;
    PhaseFugacity gas{};
    while (SubtFug1 + SubtFug2 > tolerance) {
        E1 = X1;
        E2 = X2;
        const PhaseFugacity liquid = evaluatePhase(s, E1, E2, P, liquidRootStart);

        // The first vapour is evaluated at the liquid's composition; later ones
        // take the liquid's coefficients of this pass over the vapour's of the
        // previous pass.
        if (Count != 1) {
            const double Y1 = X1 * liquid.fugcoeff1 / gas.fugcoeff1;
            const double Y2 = X2 * liquid.fugcoeff2 / gas.fugcoeff2;
            E1 = Y1 / (Y1 + Y2);
            E2 = 1 - E1;
        }
        gas = evaluatePhase(s, E1, E2, P, vapourRootStart);

        // The measure is taken at the pressure of this pass, before its update.
        P = liquid.fugacity1 / gas.fugcoeff1 + liquid.fugacity2 / gas.fugcoeff2;
        SubtFug1 = std::fabs(liquid.fugacity1 - gas.fugacity1);
        SubtFug2 = std::fabs(liquid.fugacity2 - gas.fugacity2);

        ++Count;
        // A NaN measure would end the loop as if it had converged.
        if (!std::isfinite(SubtFug1 + SubtFug2) || !std::isfinite(P)) {
            fail(s, FailReason::BubblePointNonFinite);
            break;
        }
        // The pass that reaches the limit fails even when it met the tolerance.
        if (Count > bubblePointPassLimit) {
            fail(s, FailReason::BubblePointPassLimit);
            break;
        }
    }
    return P;
}
