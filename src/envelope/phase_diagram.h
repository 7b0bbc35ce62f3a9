#pragma once

#include <optional>
#include <vector>

#include "envelope/envelope_failure.h"
#include "envelope/envelope_options.h"
#include "envelope/envelope_row.h"
#include "run/run_settings.h"

// The complete phase diagram of a run's mixture at its temperature or
// pressure, where two liquids may coexist: every branch of two coexisting
// phases, followed from a boiling pure component, from a three-phase line or
// (above both critical pressures, where neither pure component boils) from a
// critical point, to a pure end, a critical point, a three-phase line or the
// diagram's bound (the branches as values are in diagram_branches.h). Every
// point is stable against a third phase (tangent-plane test over the whole
// composition range); where that fails the branch ends on the three-phase
// line, which is solved for, and the branches that meet there are followed
// from it.

struct PhaseDiagram {
    std::vector<DiagramBranch> branches;
    std::vector<ThreePhaseLine> threePhase;
    // The highest pressure (constant temperature) or the lowest temperature
    // (constant pressure) the diagram shows.
    double bound = 0;
    // The exact envelope's rows from it: each grid liquid x1 = i/div with
    // the phase change met first coming from the single-phase liquid side
    // (the highest pressure, or the lowest temperature, of a branch or
    // three-phase line it meets), and the critical points and azeotropes.
    std::vector<EnvelopePoint> rows;
};

// Which branch could not be followed, and why.
struct DiagramFailure {
    BranchKind branch;
    EnvelopeFailure failure;
};

struct PhaseDiagramRun {
    PhaseDiagram diagram;  // after a failure: every branch as far as it was followed
    std::optional<DiagramFailure> failure;
    bool ok() const { return !failure; }
};

// The settings must satisfy firstViolation(); they are not changed.
PhaseDiagramRun computePhaseDiagram(const RunSettings& settings, const EnvelopeOptions& options = {});

