#include "sweep/fail_reason_text.h"

std::string_view failReasonText(FailReason reason)
{
    switch (reason) {
    case FailReason::None: break;
    case FailReason::RootFinderPassLimit:
        return "the root finder did not settle within 1000 passes";
    case FailReason::RootFinderZeroSlope:
        return "the root finder met a zero slope of the cubic";
    case FailReason::RootFinderNonFinite:
        return "the root finder reached a value that is not finite";
    case FailReason::BubblePointPassLimit:
        return "the bubble-point iteration did not converge within 10000 passes";
    case FailReason::BubblePointNonFinite:
        return "the bubble-point iteration reached a pressure or fugacity that is not finite";
    case FailReason::TemperatureLoopPassLimit:
        return "the temperature loop did not reach the pressure within 1000 passes";
    case FailReason::TemperatureLoopAtMeanCriticalPressure:
        return "the temperature loop met a bubble pressure equal to the mean critical pressure";
    case FailReason::TemperatureLoopNonPositiveTemperature:
        return "the temperature loop reached a trial temperature that is not a finite value above 0 K";
    case FailReason::NonFiniteResult:
        return "the point's values are not finite";
    }
    return "no failure";
}
