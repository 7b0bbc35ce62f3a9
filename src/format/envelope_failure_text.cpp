#include "format/envelope_failure_text.h"

#include <charconv>

#include "run/component_order.h"

namespace {
std::string shortText(double value)
{
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6).ptr;
    return std::string(buffer, end);
}
}

std::string envelopeFailureText(const EnvelopeFailure& f, const RunSettings& settings)
{
    RunSettings ordered = settings;
    orderComponents(ordered);
    const bool constantT = ordered.TypeSelect == constantTemperature;
    const std::string names[2] = {ordered.Mname1, ordered.Mname2};
    const std::string condition = shortText(fixedCondition(ordered)) + " " + conditionUnit(ordered.TypeSelect);
    const std::string at = "x1 = " + shortText(f.x1);
    const std::string value = constantT ? shortText(f.value) + " atm" : shortText(f.value) + " K";
    const std::string where = at + " (" + value + ")";
    const std::string splits = f.liquidSplits ? " (the liquid splits into two liquids)" : "";
    switch (f.kind) {
    case EnvelopeFailureKind::NoPureSaturation:
        return "no saturation of pure " + names[f.component] + " found at " + condition;
    case EnvelopeFailureKind::AbovePressureLimit:
        return "no vapour–liquid bubble point above " + at + " below " + shortText(f.value) +
               " atm: the bubble pressure climbs past it while the liquid takes up hardly any more " + names[0] +
               splits;
    case EnvelopeFailureKind::TurnsBack:
        return "no vapour–liquid bubble point above " + at + ": the bubble curve turns back there (" + value +
               ") and comes no nearer to pure " + names[0] + splits;
    case EnvelopeFailureKind::Stuck:
        return "the bubble curve could not be followed beyond " + where;
    case EnvelopeFailureKind::VapourVanishes:
        return "no vapour–liquid bubble point above " + at + ": beyond " + value +
               " the vapour that the liquid would form cannot exist (its root of the cubic meets the middle one)";
    case EnvelopeFailureKind::LiquidVanishes:
        return "no vapour–liquid bubble point above " + at + ": beyond " + value +
               " the liquid cannot exist (its root of the cubic meets the middle one)";
    case EnvelopeFailureKind::CriticalPointNotFound:
        return "the bubble curve closes in on a critical point near " + where + " that could not be solved for";
    case EnvelopeFailureKind::CriticalPointRejected:
        return "the critical point found at " + where +
               " does not meet the criticality conditions with liquid and vapour alike";
    case EnvelopeFailureKind::GridPointNotConverged:
        return "the bubble point at " + at + " between two points of the curve did not converge";
    case EnvelopeFailureKind::BubblePointOffTheCurve:
        return "the liquid " + at + " boils at " + value + ", off the bubble curve followed";
    case EnvelopeFailureKind::CriticalLocusCrossings:
        return std::to_string(f.count) + " critical points found at " + condition +
               "; only a two-phase region between two critical points is traced";
    case EnvelopeFailureKind::IslandNotEntered:
        return "the two-phase region between the critical points at x1 = " + shortText(f.x1) + " and " +
               shortText(f.other) + " could not be entered";
    case EnvelopeFailureKind::IslandTurnsBack:
        return "the two-phase region turned back to its critical point at " + at;
    case EnvelopeFailureKind::ThreePhaseNotSolved:
        return "beyond " + where + " a third phase forms, but the three-phase point could not be solved for";
    case EnvelopeFailureKind::LiquidSplitsAhead:
        return "beyond " + where + " the liquid of the bubble curve splits into two liquids";
    case EnvelopeFailureKind::SplitAboveBubblePoint:
        return "the liquid " + at + " splits into two liquids at " + value + " (the other liquid at x1 = " +
               shortText(f.other) + "), before its phase change coming from the single-phase liquid side: a " +
               "liquid–liquid region that no branch from a pure end reaches";
    case EnvelopeFailureKind::NoStableSide:
        return "from the three-phase point at " + value + " the branch is stable on neither side";
    }
    return "";
}
