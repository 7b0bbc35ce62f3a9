#include <cmath>

#include "sweep/bubble_point.h"
#include "sweep/sweep.h"
#include "sweep/sweep_point.h"

namespace {
constexpr double CheckFug = 1e-05;         // atm, tolerance of the temperature loop
constexpr double bubbleTolerance = 0.0001;  // atm, ten times CheckFug
constexpr double fallbackStart = 1.11111;   // atm
constexpr double bubbleStart = 1;           // atm, every bubble-point iteration starts here
constexpr double guessFraction = 0.6;       // of the pseudo-critical temperature
constexpr int temperatureLoopPassLimit = 1000;
}

SweepOutcome sweepConstantPressure(SweepPass& pass, const RunSettings& settings,
                                   SweepProgress* progress)
{
    CalcState& s = pass.state;
    SweepResult& r = pass.result;
    const auto last = static_cast<std::size_t>(settings.div);
    const double Pin = settings.Pin;
    for (std::size_t i = 0; i <= last; ++i) {
        const double X1 = r.divX1[i];
        const double X2 = r.divX2[i];
        s.T = (s.Tc1 * X1 + s.Tc2 * X2) * guessFraction;
        // The estimate only serves the loop's first test.
        double Ptemp = startingPressure(s, X1, X2, fallbackStart);
        double Ttemp = s.T;
        int CountT = 1;
        // Each pass moves the trial temperature along the line through the
        // current (T, P) and the mean critical point to where it reaches Pin.
        while (std::fabs(Ptemp - Pin) > CheckFug) {
            if (!(std::isfinite(Ttemp) && Ttemp > 0)) {
                fail(s, Ptemp == s.PcA ? FailReason::TemperatureLoopAtMeanCriticalPressure
                                       : FailReason::TemperatureLoopNonPositiveTemperature);
                break;
            }
            s.T = Ttemp;
            const double P = bubblePoint(s, X1, X2, bubbleStart, bubbleTolerance, pass.E1, pass.E2);
            const double Pratio = (s.PcA - Pin) / (s.PcA - P);
            Ttemp = s.TcA - (s.TcA - s.T) * Pratio;
            Ptemp = P;
            ++CountT;
            if (s.ErrorFlag != 0)
                break;
            // The pass that reaches the limit fails even when it met the tolerance.
            if (CountT > temperatureLoopPassLimit) {
                fail(s, FailReason::TemperatureLoopPassLimit);
                break;
            }
        }
        if (s.ErrorFlag != 0 || !SweepPoint::store(pass, i, r.Temperature, s.T))
            return SweepPoint::failedAt(pass, i);

        if (SweepPoint::isSinglePhase(r, i, last))
            SweepPoint::takePrevious(r, i, r.Temperature);

        if (progress && !progress->report(static_cast<int>(i)))
            return {SweepOutcome::Status::Cancelled, static_cast<int>(i)};
    }
    return {SweepOutcome::Status::Completed, settings.div};
}
