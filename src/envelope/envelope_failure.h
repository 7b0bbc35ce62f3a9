#pragma once

#include <cmath>

// Why an exact envelope could not be computed, and where. The words are made
// in src/format (envelopeFailureText).
enum class EnvelopeFailureKind {
    NoPureSaturation,        // `component` has no saturation at the condition, though well below its critical point
    AbovePressureLimit,      // the bubble pressure rose past `value` (the limit) while x1 stayed below `x1`
    TurnsBack,               // the curve turned back at `x1` (`value`) and never came beyond it
    Stuck,                   // the curve could not be followed beyond `x1` (`value`)
    VapourVanishes,          // beyond `x1` (`value`) the vapour's root of the cubic meets the middle one
    LiquidVanishes,          // beyond `x1` (`value`) the liquid's root of the cubic meets the middle one
    CriticalPointNotFound,   // the curve closed in on a critical point near `x1` (`value`) that was not found
    CriticalPointRejected,   // a critical point at `x1` (`value`) failed the criticality or equal-phase check
    GridPointNotConverged,   // the bubble point at grid value `x1` between two points of the curve
    BubblePointOffTheCurve,  // the single-phase grid value `x1` has a bubble point at `value`
    CriticalLocusCrossings,  // the critical locus crosses the pressure `count` times
    IslandNotEntered,        // between the critical points at `x1` and `other`
    IslandTurnsBack,         // the island's curve came back to its critical point at `x1`
    ThreePhaseNotSolved,     // beyond `x1` (`value`) a third phase forms, but the three-phase point was not found
    NoStableSide,            // from the three-phase point at `value` neither side is stable for the branch
    LiquidSplitsAhead,       // beyond `x1` (`value`) the bubble curve's liquid splits into two liquids
    SplitAboveBubblePoint,   // the grid liquid `x1`, reported as boiling or as one phase, splits at `value`
                             // into itself and the liquid `other`, a liquid–liquid region no branch reaches
};

struct EnvelopeFailure {
    EnvelopeFailureKind kind;
    double x1 = NAN;     // liquid mole fraction of component 1 where it happened
    double value = NAN;  // pressure, atm (constant temperature) or temperature, K there
    int component = 0;   // 0 or 1, in sweep order, for the pure ends
    double other = NAN;  // a second liquid fraction (IslandNotEntered, SplitAboveBubblePoint)
    int count = 0;       // CriticalLocusCrossings
    bool liquidSplits = false;  // AbovePressureLimit, TurnsBack: the liquid just beyond `x1` splits into two liquids
};
