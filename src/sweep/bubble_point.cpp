#include "sweep/bubble_point.h"

#include <cmath>

#include "model/coefficient.h"
#include "model/fug_coeff.h"
#include "model/fugacity.h"
#include "model/mix_parameter.h"

void preparePhase(CalcState& s, const TemperatureTerms& t, double E1, double E2, double P, double start)
{
    s.a = MixParameter::mix_a(t, E1, E2);
    s.b = MixParameter::mix_b(s, E1, E2);
    const Coefficient::All coefficients = Coefficient::all(s.a, s.b, t.RT, t.RTsquared, P);
    s.ParamA = coefficients.ParamA;
    s.ParamB = coefficients.ParamB;
    s.Coeff2 = coefficients.Coeff2;
    s.Coeff1 = coefficients.Coeff1;
    s.Coeff0 = coefficients.Coeff0;
    s.Ztemp = start;
}

PhaseFugacity phaseFugacity(const CalcState& s, const TemperatureTerms& t, double E1, double E2, double P)
{
    // Each coefficient once: the fugacity would only compute it again.
    const FugCoeff::Both fugcoeff = FugCoeff::both(s, t, E1, E2);
    return {fugcoeff.fugcoeff1, fugcoeff.fugcoeff2, Fugacity::fromCoefficient(fugcoeff.fugcoeff1, P, E1),
            Fugacity::fromCoefficient(fugcoeff.fugcoeff2, P, E2)};
}

Computation<PhaseFugacity> evaluatePhase(CalcState& s, TemperatureTerms t, double E1, double E2, double P,
                                         double start)
{
    preparePhase(s, t, E1, E2, P, start);
    s.Z = co_await findRoot(s);
    co_return phaseFugacity(s, t, E1, E2, P);
}

Computation<BubblePoint> bubblePoint(CalcState& s, double X1, double X2, double P, double tolerance)
{
    const TemperatureTerms t = temperatureTerms(s, s.T);
    int Count = 1;
    double SubtFug1 = 1;
    double SubtFug2 = 1;
    double E1 = X1;
    double E2 = X2;
    PhaseFugacity gas{};
    while (SubtFug1 + SubtFug2 > tolerance) {
        E1 = X1;
        E2 = X2;
        preparePhase(s, t, E1, E2, P, liquidRootStart);
        s.Z = co_await findRoot(s);
        const PhaseFugacity liquid = phaseFugacity(s, t, E1, E2, P);

        // The first vapour is evaluated at the liquid's composition; later ones
        // take the liquid's coefficients of this pass over the vapour's of the
        // previous pass.
        if (Count != 1) {
            const double Y1 = X1 * liquid.fugcoeff1 / gas.fugcoeff1;
            const double Y2 = X2 * liquid.fugcoeff2 / gas.fugcoeff2;
            E1 = Y1 / (Y1 + Y2);
            E2 = 1 - E1;
        }
        preparePhase(s, t, E1, E2, P, vapourRootStart);
        s.Z = co_await findRoot(s);
        gas = phaseFugacity(s, t, E1, E2, P);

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
    co_return BubblePoint{P, E1, E2};
}
