#include "envelope/envelope.h"

#include <algorithm>
#include <cmath>

#include "envelope/bubble_curve.h"
#include "envelope/grid_rows.h"
#include "envelope/liquid_side_check.h"
#include "envelope/phase_diagram.h"
#include "envelope/single_phase_check.h"
#include "run/component_order.h"

namespace {
EnvelopePoint criticalRow(const Condition& condition, const CriticalPoint& c)
{
    return {c.x1, c.x1, condition.constantTemperature ? c.P : c.T, EnvelopeStatus::Critical};
}

// The point of the curve nearest to x1 in liquid fraction, as a start for
// Newton's method; `byX1` is the curve sorted by x1.
std::optional<BubbleVector> nearestOnCurve(const std::vector<BubbleSolution>& byX1, double x1)
{
    if (byX1.empty())
        return std::nullopt;
    const auto after = std::lower_bound(byX1.begin(), byX1.end(), x1,
                                        [](const BubbleSolution& p, double x) { return p.x1() < x; });
    if (after == byX1.begin())
        return after->u;
    if (after == byX1.end())
        return byX1.back().u;
    return x1 - std::prev(after)->x1() < after->x1() - x1 ? std::prev(after)->u : after->u;
}

class EnvelopeBuilder {
public:
    EnvelopeBuilder(const Mixture& mix, const RunSettings& ordered, const EnvelopeOptions& options)
        : system{mix, {ordered.TypeSelect == constantTemperature,
                       ordered.TypeSelect == constantTemperature ? ordered.Tin : ordered.Pin},
                 options},
          div(ordered.div)
    {
    }

    EnvelopeRun run()
    {
        const TracedCurve traced = traceBubbleCurve(system);
        EnvelopeRun result;
        result.failure = traced.failure;
        fill(result, traced.curve);
        if (!result.failure)
            result.failure = check(result.envelope, traced.curve);
        return result;
    }

private:
    void fill(EnvelopeRun& result, const BubbleCurve& curve)
    {
        const GridBubblePoints grid = gridBubblePoints(system, curve, div);
        byX1 = grid.dense;
        std::sort(byX1.begin(), byX1.end(), [](const auto& a, const auto& b) { return a.x1() < b.x1(); });
        Envelope& e = result.envelope;
        for (const BubbleSolution& s : grid.dense)
            e.trace.push_back({s.x1(), s.y1, system.condition.free(s.u), EnvelopeStatus::TwoPhase});
        if (curve.startsAt)
            e.trace.front() = criticalRow(system.condition, *curve.startsAt);
        if (curve.endsAt)
            e.trace.back() = criticalRow(system.condition, *curve.endsAt);
        for (std::size_t i = 0; i < grid.first.size(); ++i) {
            const double x1 = 0.0 + static_cast<double>(i) / div;
            if (grid.first[i])
                e.rows.push_back({x1, grid.first[i]->y1, system.condition.free(grid.first[i]->u),
                                  bubbleStatus(system, *grid.first[i])});
            else if (!result.failure)
                e.rows.push_back({x1, NAN, NAN, EnvelopeStatus::SinglePhase});
        }
        for (const auto& c : {curve.startsAt, curve.endsAt})
            if (c)
                e.rows.push_back(criticalRow(system.condition, *c));
        for (const BubbleSolution& a : curve.azeotropes)
            e.rows.push_back({a.x1(), a.x1(), system.condition.free(a.u), EnvelopeStatus::Azeotrope});
        std::stable_sort(e.rows.begin(), e.rows.end(),
                         [](const EnvelopePoint& a, const EnvelopePoint& b) { return a.x1 < b.x1; });
        if (!result.failure && grid.unsolved)
            result.failure = {EnvelopeFailureKind::GridPointNotConverged, *grid.unsolved};
    }

    // What every result must show before it is reported: critical rows that
    // are critical points, and single-phase rows without a bubble point.
    std::optional<EnvelopeFailure> check(const Envelope& e, const BubbleCurve& curve) const
    {
        for (const auto& c : {curve.startsAt, curve.endsAt})
            if (c && !criticalPointHolds(system.mix, *c, system.options))
                return EnvelopeFailure{EnvelopeFailureKind::CriticalPointRejected, c->x1, criticalRow(system.condition, *c).value};
        for (const EnvelopePoint& row : e.rows)
            if (row.status == EnvelopeStatus::SinglePhase)
                if (const auto found = bubblePointNear(system, row.x1, nearestOnCurve(byX1, row.x1)))
                    return EnvelopeFailure{EnvelopeFailureKind::BubblePointOffTheCurve, row.x1,
                                           system.condition.free(found->u)};
        return std::nullopt;
    }

    BubbleSystem system;
    int div;
    std::vector<BubbleSolution> byX1;
};
}

namespace {
// How often the bubble curve's liquid is tested for a split on the way: a few
// tests on an ordinary curve of a hundred points, and a curve climbing where
// no stable liquid boils given up after at most this many steps.
constexpr int splitProbeSteps = 16;

// Whether the bubble curve's liquid splits into two liquids somewhere: a
// bubble point whose liquid would split, a curve stopped where the liquid
// beyond it splits, or a bubble point off the curve (on a stretch that a
// liquid–liquid region cuts off from it).
bool liquidSplitsOn(const EnvelopeRun& run)
{
    if (run.failure && (run.failure->liquidSplits || run.failure->kind == EnvelopeFailureKind::BubblePointOffTheCurve))
        return true;
    return std::any_of(run.envelope.rows.begin(), run.envelope.rows.end(),
                       [](const EnvelopePoint& row) { return row.status == EnvelopeStatus::SplitLiquid; });
}

// The run's result as the complete diagram gives it: its rows, its branches
// in place of the bubble curve's trace.
EnvelopeRun fromDiagram(EnvelopeRun run, const PhaseDiagramRun& complete)
{
    run.failure.reset();
    run.envelope.rows = complete.diagram.rows;
    run.envelope.trace.clear();
    run.envelope.branches = complete.diagram.branches;
    run.envelope.threePhase = complete.diagram.threePhase;
    return run;
}
}

EnvelopeRun computeEnvelope(const RunSettings& settings, const EnvelopeOptions& options)
{
    RunSettings ordered = settings;
    orderComponents(ordered);
    const Mixture mix = mixtureOf(ordered);
    EnvelopeOptions probing = options;
    probing.splitProbeSteps = splitProbeSteps;
    EnvelopeRun run = EnvelopeBuilder(mix, ordered, probing).run();
    const Condition condition{ordered.TypeSelect == constantTemperature,
                              ordered.TypeSelect == constantTemperature ? ordered.Tin : ordered.Pin};
    // What a bubble curve's result must also show: no liquid that splits on
    // its single-phase side, where a liquid–liquid region lies that the
    // bubble curve does not reach.
    const auto checked = [&](EnvelopeRun r) {
        if (r.ok())
            if (const auto split =
                    splitOnLiquidSide(mix, condition, diagramBound(mix, condition, options), r.envelope.rows))
                r.failure = EnvelopeFailure{EnvelopeFailureKind::SplitAboveBubblePoint, split->x1, split->value, 0,
                                            split->other};
        return r;
    };
    if (!liquidSplitsOn(run)) {
        run = checked(std::move(run));
        if (!run.failure)
            return run;
        // A bubble curve that could not be followed (beside a pure end just
        // below its critical pressure, say) where two liquids lie elsewhere
        // in the diagram: the complete diagram, if it has them; else the
        // bubble curve's own end stands.
        if (run.failure->kind != EnvelopeFailureKind::SplitAboveBubblePoint) {
            const PhaseDiagramRun complete = computePhaseDiagram(settings, options);
            const auto& branches = complete.diagram.branches;
            const bool twoLiquids = std::any_of(branches.begin(), branches.end(), [](const DiagramBranch& b) {
                return b.kind == BranchKind::LiquidLiquid;
            });
            return complete.ok() && twoLiquids ? fromDiagram(std::move(run), complete) : run;
        }
    }
    // Two liquids: the complete diagram, whose rows are the phase change met
    // first; where it cannot be had, the bubble curve's own result stands,
    // followed as far as it goes.
    const PhaseDiagramRun complete = computePhaseDiagram(settings, options);
    if (!complete.ok())
        return checked(EnvelopeBuilder(mix, ordered, options).run());
    return fromDiagram(std::move(run), complete);
}

const char* statusName(EnvelopeStatus status)
{
    switch (status) {
    case EnvelopeStatus::TwoPhase: return "two-phase";
    case EnvelopeStatus::SinglePhase: return "single-phase";
    case EnvelopeStatus::SplitLiquid: return "split-liquid";
    case EnvelopeStatus::Critical: return "critical";
    case EnvelopeStatus::Azeotrope: return "azeotrope";
    case EnvelopeStatus::LiquidLiquid: return "liquid-liquid";
    case EnvelopeStatus::ThreePhase: return "three-phase";
    case EnvelopeStatus::SplitThroughout: return "split-throughout";
    }
    return "";
}
