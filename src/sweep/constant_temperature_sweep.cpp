#include "sweep/bubble_point.h"
#include "sweep/sweep.h"
#include "sweep/sweep_point.h"

namespace {
constexpr double CheckFug = 1e-05;   // atm, tolerance of the bubble-point iteration
constexpr double fallbackStart = 1;  // atm, start where the estimate is not positive
}

SweepOutcome sweepConstantTemperature(SweepPass& pass, const RunSettings& settings,
                                      SweepProgress* progress)
{
    CalcState& s = pass.state;
    SweepResult& r = pass.result;
    const auto last = static_cast<std::size_t>(settings.div);
    s.T = settings.Tin;
    for (std::size_t i = 0; i <= last; ++i) {
        const double X1 = r.divX1[i];
        const double X2 = r.divX2[i];
        double P = startingPressure(s, X1, X2, fallbackStart);
        P = bubblePoint(s, X1, X2, P, CheckFug, pass.E1, pass.E2);
        if (s.ErrorFlag != 0 || !SweepPoint::store(pass, i, r.Pressure, P))
            return SweepPoint::failedAt(pass, i);

        if (SweepPoint::isSinglePhase(r, i, last))
            SweepPoint::takePrevious(r, i, r.Pressure);
        // At or above component 1's critical temperature the pure end point has
        // no vapour pressure: it repeats the point before it.
        if (i == last && settings.Tin >= s.Tc1)
            SweepPoint::takePrevious(r, i, r.Pressure);

        if (progress && !progress->report(static_cast<int>(i)))
            return {SweepOutcome::Status::Cancelled, static_cast<int>(i)};
    }
    return {SweepOutcome::Status::Completed, settings.div};
}
