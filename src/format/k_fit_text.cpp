#include "format/k_fit_text.h"

#include <cstdio>

#include "format/shortest_number.h"

namespace {
// Four significant digits: what a deviation is worth.
std::string brief(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.4g", value);
    return text;
}

// Six significant digits: a measured condition a few hundredths from the
// run's must not read the same as it, or as the wrong side of it.
std::string condition(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

std::string lineList(const std::vector<int>& lines)
{
    std::string text;
    for (const int line : lines)
        text += (text.empty() ? "" : ", ") + std::to_string(line);
    return text;
}

std::string jsonNumber(double value) { return std::isfinite(value) ? shortestText(value) : "null"; }
}

std::string measuredPointsErrorText(const MeasuredPointsError& error)
{
    using Kind = MeasuredPointsError::Kind;
    std::string where = error.line > 0 ? "line " + std::to_string(error.line) : std::string();
    if (!error.column.empty())
        where += ", column " + error.column;
    if (!where.empty())
        where += ": ";
    const std::string quoted = "\"" + error.text + "\"";
    switch (error.kind) {
    case Kind::CannotRead: return "the file cannot be read";
    case Kind::NoHeader: return "no header line (x1, y1, P [unit] or T [unit], weight)";
    case Kind::UnknownColumn:
        return where + "unknown column " + quoted + "; the columns are x1, y1, P [unit], T [unit] and weight";
    case Kind::RepeatedColumn: return where + "column " + quoted + " is named twice";
    case Kind::UnknownUnit:
        return where + "column " + quoted
            + " needs its unit in brackets: P [atm], [bar], [kPa], [MPa], [Pa] or [psia]; T [K] or [C]";
    case Kind::NoFraction: return where + "the header names neither x1 nor y1";
    case Kind::NoPressureOrTemperature: return where + "the header names neither P [unit] nor T [unit]";
    case Kind::TooManyCells: return where + "more cells than the header has columns";
    case Kind::NotANumber: return where + quoted + " is not a number";
    case Kind::OutOfRange:
        return where + quoted + " is out of range (a fraction lies in 0 … 1; pressure, temperature and weight above 0)";
    case Kind::NoComposition: return where + "neither x1 nor y1 is given";
    case Kind::NoPoints: return "no measured points after the header";
    }
    return where;
}

std::string setAsideText(const SetAsidePoint& point, const RunSettings& settings)
{
    const bool constantT = settings.TypeSelect == constantTemperature;
    const std::string line = "line " + std::to_string(point.line) + ": ";
    switch (point.reason) {
    case SetAsideReason::OffCondition:
    {
        const std::string unit = std::string(" ") + conditionUnit(settings.TypeSelect);
        return line + "measured at " + condition(point.fixed) + unit + ", not at the run's "
            + condition(fixedCondition(settings)) + unit;
    }
    case SetAsideReason::NoValue:
        return line + (constantT ? "no pressure given" : "no temperature given");
    case SetAsideReason::NoLiquid: return line + "a dew point (no x1): drawn, not fitted";
    }
    return line;
}

std::string kFitText(const KFit& fit, const RunSettings& settings, const KFitOptions& options)
{
    if (fit.outcome == KFit::Outcome::NothingToFit)
        return fit.on == FitOn::Vapour ? "No measured point gives y1 to fit." : "No measured point to fit.";
    if (fit.outcome == KFit::Outcome::NoBubblePointAnywhere)
        return "No k from " + brief(options.lowestK) + " to " + brief(options.highestK)
            + " gives a bubble point at any measured liquid fraction.";
    const bool constantT = settings.TypeSelect == constantTemperature;
    const std::string quantity = constantT ? "P" : "T";
    const std::string compared = fit.on == FitOn::BubbleValue ? (constantT ? "bubble pressure" : "bubble temperature")
        : fit.on == FitOn::Vapour                             ? "vapour fraction"
                                                              : (constantT ? "bubble pressure and vapour fraction"
                                                                           : "bubble temperature and vapour fraction");
    std::string text = "k = " + brief(fit.k) + " from " + std::to_string(fit.pointsUsed) + " points (" + compared + ")\n";
    if (std::isfinite(fit.aadPercent)) {
        text += "Mean deviation: " + brief(fit.aadPercent) + " % in " + quantity;
        if (std::isfinite(fit.aadKelvin))
            text += " (" + brief(fit.aadKelvin) + " K)";
        if (std::isfinite(fit.aadY1))
            text += ", " + brief(fit.aadY1) + " in y1";
        text += "\n";
        const PointDeviation& v = fit.largestValueDeviation;
        text += "Largest: " + brief(100 * v.valueShare) + " % in " + quantity + " at x1 = " + brief(v.x1) + " (line "
            + std::to_string(v.line) + ")";
        if (const PointDeviation& y = fit.largestY1Deviation; y.line > 0)
            text += ", " + brief(y.y1) + " in y1 at x1 = " + brief(y.x1) + " (line " + std::to_string(y.line) + ")";
        text += "\n";
    }
    if (!fit.withoutBubblePoint.empty())
        text += std::to_string(fit.withoutBubblePoint.size()) + " points without a bubble point at this k (counted as "
            "100 % off): line " + lineList(fit.withoutBubblePoint) + "\n";
    if (fit.atRangeEnd)
        text += "k lies at an end of the range searched (" + brief(options.lowestK) + " to " + brief(options.highestK)
            + "): the best k may lie beyond it\n";
    return text;
}

std::string kFitJson(const KFit& fit)
{
    return "{\"k\": " + jsonNumber(fit.k) + ", \"points_used\": " + std::to_string(fit.pointsUsed)
        + ", \"points_without_bubble_point\": " + std::to_string(fit.withoutBubblePoint.size())
        + ", \"aad_percent\": " + jsonNumber(fit.aadPercent) + ", \"aad_y1\": " + jsonNumber(fit.aadY1)
        + ", \"max_deviation_percent\": " + jsonNumber(100 * std::fabs(fit.largestValueDeviation.valueShare))
        + ", \"at_range_end\": " + (fit.atRangeEnd ? "true" : "false") + "}";
}
