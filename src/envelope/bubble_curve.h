#pragma once

#include <optional>
#include <vector>

#include "envelope/bubble_system.h"
#include "envelope/critical_point.h"
#include "envelope/envelope_failure.h"

// A bubble curve as followed: its points in order along the curve (it may
// turn back in x1), the critical points where it starts or ends, and the
// azeotropes on it (also among its points).
struct BubbleCurve {
    std::vector<BubbleSolution> points;
    std::optional<CriticalPoint> startsAt, endsAt;
    std::vector<BubbleSolution> azeotropes;
    // Followed as a branch of a complete diagram (BranchRules), it may also
    // end at the diagram's bound (its last point, which lies on the bound) ...
    bool endsAtBound = false;
    // ... or where a third phase would form: `beyond` is the first point
    // found unstable after the last point, `thirdPhase` the x1 of the phase
    // that would form there.
    struct ThirdPhaseMet {
        BubbleSolution beyond;
        double thirdPhase;
    };
    std::optional<ThirdPhaseMet> endsAtThirdPhase;
};

// What ends a branch of a complete diagram besides what ends a bubble curve:
// the bound of the diagram, where the branch goes on beyond it, and a third
// phase (every point is tested for stability against one, the given phase's
// tangent plane over the whole composition range). Either pure end is a pure
// end.
struct BranchRules {
    // θ of the bound: ln of the highest pressure (constant temperature) or
    // of the lowest temperature (constant pressure).
    double boundTheta;
};

// A curve with, where it could not be followed to its end, why: the points
// before the failure are right and may be drawn.
struct TracedCurve {
    BubbleCurve curve;
    std::optional<EnvelopeFailure> failure;
};

// The bubble point of a pure component (0 at x1 = 1, 1 at x1 = 0), the other
// one infinitely dilute in both phases; none where it is supercritical.
std::optional<BubbleSolution> pureEnd(const BubbleSystem& system, int component);

// The run's bubble curve: from the boiling pure component 2 or, above both
// critical pressures, an island between two critical points; none (and no
// failure) where no liquid boils at all.
TracedCurve traceBubbleCurve(const BubbleSystem& system);

// From the boiling pure component 2 (x1 = 0) to x1 = 1 or to the mixture
// critical point, passing azeotropes.
TracedCurve traceFromPureEnd(const BubbleSystem& system, const BubbleSolution& start);

// The x1 of a third phase that would form beside the given phase of s (the
// tangent-plane test over the whole composition range); none where s is stable.
std::optional<double> thirdPhaseAt(const BubbleSystem& system, const BubbleSolution& s);

// A branch of a complete diagram from `start` (a pure end or a point of a
// three-phase line), the first step moving `unknown` in the sense given.
TracedCurve traceBranch(const BubbleSystem& system, const BubbleSolution& start, int unknown, double sense,
                        const BranchRules& rules);

// At constant pressure above both critical pressures: the two-phase island
// between the critical points a and b (a.x1 < b.x1); with rules, as a branch
// of a complete diagram.
TracedCurve traceIsland(const BubbleSystem& system, const CriticalPoint& a, const CriticalPoint& b,
                        const BranchRules* rules = nullptr);
