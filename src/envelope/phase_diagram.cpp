#include "envelope/phase_diagram.h"

#include <algorithm>
#include <cmath>
#include <deque>

#include "envelope/bubble_curve.h"
#include "envelope/grid_rows.h"
#include "envelope/liquid_side_check.h"
#include "envelope/liquid_stability.h"
#include "envelope/liquid_tie_line.h"
#include "envelope/single_phase_check.h"
#include "envelope/three_phase.h"
#include "run/component_order.h"

namespace {
enum class Pair { Liquid2Vapour, Liquid1Vapour, LiquidLiquid };

// Three-phase lines closer than this in ln P (ln T) are one.
constexpr double sameLine = 1e-9;

double logit(double x1) { return std::log(x1 / (1 - x1)); }

// A branch as followed, with what it starts and ends at.
struct Followed {
    bool liquids = false;  // two liquids (else a liquid and its vapour)
    TracedCurve traced;
    std::optional<std::size_t> fromThree, toThree;  // index of the three-phase line
    std::optional<Pair> pair;                       // at that line
    bool fromBound = false;                         // starts on the diagram's bound
    bool failed() const { return traced.failure.has_value(); }
};

// The tie line of a pair at a three-phase point: given and forming phase.
std::pair<double, double> tieOf(const ThreePhasePoint& t, Pair pair)
{
    switch (pair) {
    case Pair::Liquid2Vapour: return {t.liquid2, t.vapour};
    case Pair::Liquid1Vapour: return {t.liquid1, t.vapour};
    case Pair::LiquidLiquid: return {t.liquid2, t.liquid1};
    }
    return {};
}

class DiagramBuilder {
public:
    DiagramBuilder(const Mixture& mix, const RunSettings& ordered, const EnvelopeOptions& options)
        : mix(mix), options(options), div(ordered.div),
          condition{ordered.TypeSelect == constantTemperature,
                    ordered.TypeSelect == constantTemperature ? ordered.Tin : ordered.Pin},
          vapour{mix, condition, options, PhaseRoot::Liquid, PhaseRoot::Vapour},
          liquids{mix, condition, options, PhaseRoot::Liquid, PhaseRoot::Liquid}
    {
        bound = diagramBound(mix, condition, options);
        rules.boundTheta = std::log(bound);
    }

    PhaseDiagramRun run()
    {
        // The heavier pure end first, then the branches that meet on each
        // three-phase line found, then the other pure end if none reached it.
        for (const int component : {1, 0}) {
            if (!reachesPure(component))
                if (const auto start = pureEnd(vapour, component)) {
                    Followed branch;
                    branch.traced = traceBranch(vapour, *start, liquidX1, component == 1 ? 1 : -1, rules);
                    finish(std::move(branch));
                }
            followPending();
            if (failure)
                break;
        }
        if (branches.empty() && !failure && !condition.constantTemperature)
            followIsland();
        return result();
    }

private:
    void followPending()
    {
        while (!pending.empty() && !failure) {
            const auto [line, pair] = pending.front();
            pending.pop_front();
            followFromThreePhase(line, pair);
        }
    }

    // Above both critical pressures no liquid boils at either end: the
    // vapour–liquid region is an island between the two points where the
    // critical locus crosses the pressure, followed from one towards the
    // other, and on from a three-phase line where it meets one.
    void followIsland()
    {
        const std::vector<CriticalPoint> ends = criticalPointsAtPressure(mix, condition.value);
        if (ends.empty())
            return;
        if (ends.size() != 2) {
            EnvelopeFailure f{EnvelopeFailureKind::CriticalLocusCrossings};
            f.count = static_cast<int>(ends.size());
            failure = DiagramFailure{BranchKind::LiquidVapour, f};
            return;
        }
        Followed branch;
        branch.traced = traceIsland(vapour, ends[0], ends[1], &rules);
        finish(std::move(branch));
        followPending();
    }

    bool reachesPure(int component) const
    {
        const double x1 = component == 0 ? 1 : 0;
        return std::any_of(branches.begin(), branches.end(), [x1](const Followed& f) {
            const auto& p = f.traced.curve.points;
            return !f.liquids && (p.front().x1() == x1 || p.back().x1() == x1);
        });
    }

    void finish(Followed branch)
    {
        if (branch.traced.curve.endsAtThirdPhase && !branch.failed())
            endOnThreePhase(branch);
        if (branch.failed() && !failure)
            failure = DiagramFailure{kindOf(branch), *branch.traced.failure};
        branches.push_back(std::move(branch));
    }

    // The branch stopped where a third phase forms: the three-phase point
    // between its last point and the one beyond, its points past it dropped.
    void endOnThreePhase(Followed& branch)
    {
        std::vector<BubbleSolution>& points = branch.traced.curve.points;
        const auto& met = *branch.traced.curve.endsAtThirdPhase;
        const BubbleSolution here = points.back();
        const auto found = threePhaseBetween(branch, met.beyond, met.thirdPhase);
        if (!found) {
            branch.traced.failure = EnvelopeFailure{EnvelopeFailureKind::ThreePhaseNotSolved, here.x1(),
                                                    condition.free(here.u)};
            return;
        }
        const double towards = met.beyond.u[theta] > here.u[theta] ? 1 : -1;
        while (points.size() > 1 && (points.back().u[theta] - found->theta) * towards >= 0)
            points.pop_back();
        branch.pair = branch.liquids ? Pair::LiquidLiquid
                      : std::fabs(logit(here.x1()) - logit(found->liquid2)) <
                              std::fabs(logit(here.x1()) - logit(found->liquid1))
                          ? Pair::Liquid2Vapour
                          : Pair::Liquid1Vapour;
        const auto tie = tieSolution(*found, *branch.pair);
        const auto line = tie ? lineOf(*found) : std::nullopt;
        if (!line) {
            branch.traced.failure = EnvelopeFailure{EnvelopeFailureKind::ThreePhaseNotSolved, here.x1(),
                                                    condition.free(here.u)};
            return;
        }
        points.push_back(*tie);
        branch.toThree = line;
    }

    // The three-phase point from the branch's last point (stable) towards
    // `beyond` (where the phase `third` forms), from a guess of the last
    // point's two phases and the third; where Newton's method fails from
    // there, the stretch is halved (the stable halves joining the branch)
    // and the guess taken closer.
    std::optional<ThreePhasePoint> threePhaseBetween(Followed& branch, BubbleSolution beyond, double third)
    {
        const BubbleSystem& system = branch.liquids ? liquids : vapour;
        std::vector<BubbleSolution>& points = branch.traced.curve.points;
        constexpr int halvings = 40;
        for (int pass = 0; pass <= halvings; ++pass) {
            const BubbleSolution& here = points.back();
            const auto found =
                branch.liquids ? solveThreePhase(mix, condition, options, here.x1(), here.y1, third, here.u[theta])
                               : solveThreePhase(mix, condition, options, here.x1(), third, here.y1, here.u[theta]);
            if (found || pass == halvings)
                return found;
            BubbleVector middle;
            for (int j = 0; j < 4; ++j)
                middle[j] = (here.u[j] + beyond.u[j]) / 2;
            const BubbleSolution s = solveBubble(system, middle, theta, phasesAlike(here));
            if (!s.converged || middle[theta] == here.u[theta])
                return std::nullopt;
            if (const auto w = thirdPhaseAt(system, s)) {
                beyond = s;
                third = *w;
            } else {
                points.push_back(s);
            }
        }
        return std::nullopt;
    }

    // The two phases of a pair at a three-phase point as a point of their
    // branch, solved again on the branch's own equations with θ held.
    std::optional<BubbleSolution> tieSolution(const ThreePhasePoint& t, Pair pair) const
    {
        const auto [x1, y1] = tieOf(t, pair);
        const BubbleVector guess{std::log(y1 / x1), std::log((1 - y1) / (1 - x1)), t.theta, x1};
        const BubbleSolution s = solveBubble(pair == Pair::LiquidLiquid ? liquids : vapour, guess, theta, false);
        return s.converged ? std::optional(s) : std::nullopt;
    }

    // The index of a three-phase line met, new ones queueing their branches;
    // none past the most lines a diagram may have.
    std::optional<std::size_t> lineOf(const ThreePhasePoint& t)
    {
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (std::fabs(lines[i].theta - t.theta) < sameLine)
                return i;
        if (static_cast<int>(lines.size()) >= options.threePhaseLines)
            return std::nullopt;
        lines.push_back(t);
        for (const Pair pair : {Pair::Liquid2Vapour, Pair::Liquid1Vapour, Pair::LiquidLiquid})
            pending.emplace_back(lines.size() - 1, pair);
        return lines.size() - 1;
    }

    // A branch from a three-phase line, to the side where its two phases are
    // stable without the third: tried with θ rising, then falling.
    void followFromThreePhase(std::size_t line, Pair pair)
    {
        const bool taken = std::any_of(branches.begin(), branches.end(), [&](const Followed& f) {
            return f.pair == pair && (f.fromThree == line || f.toThree == line);
        });
        if (taken)
            return;
        const ThreePhasePoint& t = lines[line];
        const double x1 = tieOf(t, pair).first;
        Followed branch;
        branch.liquids = pair == Pair::LiquidLiquid;
        branch.fromThree = line;
        branch.pair = pair;
        const BubbleSystem& system = branch.liquids ? liquids : vapour;
        const auto start = tieSolution(t, pair);
        if (!start) {
            failure = DiagramFailure{kindOf(branch), {EnvelopeFailureKind::Stuck, x1, std::exp(t.theta)}};
            return;
        }
        for (const double sense : {1.0, -1.0}) {
            branch.traced = traceBranch(system, *start, theta, sense, rules);
            const bool wrongSide = branch.traced.curve.points.size() == 1 && branch.traced.curve.endsAtThirdPhase;
            if (!wrongSide)
                return finish(std::move(branch));
        }
        failure = DiagramFailure{kindOf(branch), {EnvelopeFailureKind::NoStableSide, x1, std::exp(t.theta)}};
    }

    BranchKind kindOf(const Followed& f) const
    {
        if (f.liquids)
            return BranchKind::LiquidLiquid;
        if (!f.pair)
            return BranchKind::LiquidVapour;
        return *f.pair == Pair::Liquid2Vapour ? BranchKind::Liquid2Vapour : BranchKind::Liquid1Vapour;
    }

    BranchPoint threePhaseRow(std::size_t line, Pair pair) const
    {
        const auto [first, second] = tieOf(lines[line], pair);
        return {first, second, std::exp(lines[line].theta), BranchPointKind::ThreePhase};
    }

    DiagramBranch rowsOf(const Followed& f) const
    {
        DiagramBranch branch{kindOf(f), {}};
        const BubbleCurve& curve = f.traced.curve;
        if (curve.startsAt)
            branch.points.push_back(criticalRow(*curve.startsAt));
        const auto isAzeotrope = [&curve](const BubbleSolution& s) {
            return std::any_of(curve.azeotropes.begin(), curve.azeotropes.end(),
                               [&s](const BubbleSolution& a) { return a.u == s.u; });
        };
        for (std::size_t i = 0; i < curve.points.size(); ++i) {
            const BubbleSolution& s = curve.points[i];
            BranchPoint row{s.x1(), s.y1, condition.free(s.u),
                            isAzeotrope(s) ? BranchPointKind::Azeotrope : BranchPointKind::Ordinary};
            const bool pure = (s.x1() == 0 || s.x1() == 1) && s.y1 == s.x1();
            const bool first = i == 0, last = i + 1 == curve.points.size();
            if (pure && (first || last))
                row.kind = BranchPointKind::End;
            else if (first && f.fromThree)
                row = threePhaseRow(*f.fromThree, *f.pair);
            else if (last && f.toThree)
                row = threePhaseRow(*f.toThree, *f.pair);
            else if ((last && curve.endsAtBound) || (first && f.fromBound))
                row = {s.x1(), s.y1, bound, BranchPointKind::End};
            // A trace of a component that rounds away leaves no point to show.
            if (row.kind != BranchPointKind::End && !(row.first > 0 && row.first < 1 && row.second > 0 && row.second < 1))
                continue;
            branch.points.push_back(row);
        }
        if (curve.endsAt)
            branch.points.push_back(criticalRow(*curve.endsAt));
        return branch;
    }

    BranchPoint criticalRow(const CriticalPoint& c) const
    {
        return {c.x1, c.x1, condition.constantTemperature ? c.P : c.T, BranchPointKind::Critical};
    }

    // A point of a liquid–liquid branch seen from its other liquid.
    static BubbleSolution swapped(const BubbleSolution& s)
    {
        BubbleSolution t = s;
        t.u[lnK1] = -s.u[lnK1];
        t.u[lnK2] = -s.u[lnK2];
        t.u[liquidX1] = s.y1;
        t.y1 = s.x1();
        std::swap(t.ZL, t.ZV);
        return t;
    }

    // The two liquids of a split found on a liquid's single-phase side, with
    // Newton's method from the liquid and the phase that would form, else
    // (where one liquid is nearly pure, as at the floor below a lens) from
    // the tie line found by successive substitution.
    std::optional<BubbleSolution> tieLineAt(const SplitOnLiquidSide& split) const
    {
        const auto solvedFrom = [&](const LiquidTieLine& tie) -> std::optional<BubbleSolution> {
            const double x1 = tie.poorer, y1 = tie.richer;
            const BubbleVector guess{std::log(y1 / x1), std::log((1 - y1) / (1 - x1)), std::log(split.value), x1};
            const BubbleSolution s = solveBubble(liquids, guess, theta, false);
            return s.converged && s.lens() > 1e-6 ? std::optional(s) : std::nullopt;
        };
        if (const auto s = solvedFrom({std::min(split.x1, split.other), std::max(split.x1, split.other)}))
            return s;
        const double T = condition.constantTemperature ? condition.value : split.value;
        const double P = condition.constantTemperature ? split.value : condition.value;
        const auto tie = liquidTieLine(mix, T, P, split.x1, split.other);
        return tie ? solvedFrom(*tie) : std::nullopt;
    }

    // The liquid–liquid branch through a split found on a liquid's
    // single-phase side: followed from there to the bound and back from the
    // bound to its end (a liquid–liquid critical point), or, where it does
    // not reach the bound, from the split to both its ends as two branches.
    bool followUnreached(const SplitOnLiquidSide& split)
    {
        if (!std::isfinite(split.other))
            return false;
        const auto start = tieLineAt(split);
        if (!start)
            return false;
        const double towardsBound = condition.constantTemperature ? 1 : -1;
        Followed up;
        up.liquids = true;
        up.traced = traceBranch(liquids, *start, theta, towardsBound, rules);
        if (up.traced.curve.endsAtBound && !up.failed()) {
            Followed whole;
            whole.liquids = whole.fromBound = true;
            whole.traced = traceBranch(liquids, up.traced.curve.points.back(), theta, -towardsBound, rules);
            finish(std::move(whole));
            return true;
        }
        Followed down;
        down.liquids = true;
        down.traced = traceBranch(liquids, *start, theta, -towardsBound, rules);
        finish(std::move(up));
        finish(std::move(down));
        return true;
    }

    bool nearerTheLiquidSide(double theta, double than) const
    {
        return condition.constantTemperature ? theta > than : theta < than;
    }

    // The grid rows: every branch's points at each grid liquid x1 (both
    // liquids of a liquid–liquid branch), each solved on its own between
    // two points of the branch, and the three-phase lines across the
    // compositions between their liquids; of these the one nearest the
    // single-phase liquid side. A liquid that meets none has no bubble point
    // a stable liquid would reach, which is checked.
    std::vector<EnvelopePoint> gridRows()
    {
        struct Met {
            double theta, y1;
            EnvelopeStatus status;
        };
        std::vector<std::optional<Met>> first(static_cast<std::size_t>(div) + 1);
        const auto offer = [&](std::size_t i, const Met& met) {
            if (!first[i] || nearerTheLiquidSide(met.theta, first[i]->theta))
                first[i] = met;
        };
        const auto gridValue = [this](std::size_t i) { return 0.0 + static_cast<double>(i) / div; };
        std::vector<EnvelopePoint> rows;
        for (const Followed& f : branches) {
            const BubbleSystem& system = f.liquids ? liquids : vapour;
            std::vector<BubbleCurve> sides{f.traced.curve};
            if (f.liquids) {
                sides.push_back(f.traced.curve);
                for (BubbleSolution& p : sides.back().points)
                    p = swapped(p);
            }
            for (const BubbleCurve& curve : sides) {
                const GridBubblePoints grid = gridBubblePoints(system, curve, div);
                if (grid.unsolved && !failure)
                    failure = DiagramFailure{kindOf(f), {EnvelopeFailureKind::GridPointNotConverged, *grid.unsolved}};
                for (std::size_t i = 0; i < grid.first.size(); ++i)
                    if (grid.first[i])
                        offer(i, {grid.first[i]->u[theta], grid.first[i]->y1,
                                  f.liquids ? EnvelopeStatus::LiquidLiquid : EnvelopeStatus::TwoPhase});
            }
            for (const auto& c : {f.traced.curve.startsAt, f.traced.curve.endsAt})
                if (c)
                    rows.push_back({c->x1, c->x1, condition.constantTemperature ? c->P : c->T,
                                    EnvelopeStatus::Critical});
            for (const BubbleSolution& a : f.traced.curve.azeotropes)
                rows.push_back({a.x1(), a.x1(), condition.free(a.u), EnvelopeStatus::Azeotrope});
        }
        for (const ThreePhasePoint& t : lines)
            for (std::size_t i = 0; i < first.size(); ++i)
                if (t.liquid2 < gridValue(i) && gridValue(i) < t.liquid1)
                    offer(i, {t.theta, t.vapour, EnvelopeStatus::ThreePhase});
        for (std::size_t i = 0; i < first.size(); ++i) {
            const double x1 = gridValue(i);
            if (!first[i] && splitAtBound(x1)) {
                rows.push_back({x1, NAN, bound, EnvelopeStatus::SplitThroughout});
                continue;
            }
            if (first[i]) {
                rows.push_back({x1, first[i]->y1, std::exp(first[i]->theta), first[i]->status});
                continue;
            }
            rows.push_back({x1, NAN, NAN, EnvelopeStatus::SinglePhase});
            if (const auto found = bubblePointNear(vapour, x1, std::nullopt); found && !failure && stable(*found))
                failure = DiagramFailure{BranchKind::LiquidVapour,
                                         {EnvelopeFailureKind::BubblePointOffTheCurve, x1, condition.free(found->u)}};
        }
        std::stable_sort(rows.begin(), rows.end(),
                         [](const EnvelopePoint& a, const EnvelopePoint& b) { return a.x1 < b.x1; });
        return rows;
    }

    // Whether x1 lies between the two phases of a branch where it reaches
    // the bound: split there, and (meeting no branch on the way) everywhere.
    bool splitAtBound(double x1) const
    {
        return std::any_of(branches.begin(), branches.end(), [x1](const Followed& f) {
            const BubbleSolution& last = f.traced.curve.points.back();
            return f.traced.curve.endsAtBound && std::min(last.x1(), last.y1) < x1 && x1 < std::max(last.x1(), last.y1);
        });
    }

    bool stable(const BubbleSolution& s) const
    {
        const double T = condition.temperature(s.u), P = condition.pressure(s.u);
        const PhaseState liquid = phaseState(mix, attractionAt(mix, T), T, P, s.x1(), PhaseRoot::Liquid);
        return !liquidSplits(mix, T, P, s.x1(), liquid);
    }

    PhaseDiagramRun result()
    {
        PhaseDiagramRun run;
        if (!failure)
            run.diagram.rows = gridRows();
        // A liquid–liquid region that no branch reached shows as a liquid
        // that splits on its single-phase side: its branch is followed from
        // there, and the rows made again, a few regions at most.
        for (int region = 0; !failure; ++region) {
            const auto split = splitOnLiquidSide(mix, condition, bound, run.diagram.rows);
            if (!split)
                break;
            if (region == options.threePhaseLines || !followUnreached(*split)) {
                if (!failure)
                    failure = DiagramFailure{BranchKind::LiquidLiquid,
                                             {EnvelopeFailureKind::SplitAboveBubblePoint, split->x1, split->value, 0,
                                              split->other}};
                break;
            }
            if (!failure)
                run.diagram.rows = gridRows();
        }
        run.failure = failure;
        run.diagram.bound = bound;
        for (const Followed& f : branches)
            run.diagram.branches.push_back(rowsOf(f));
        for (const ThreePhasePoint& t : lines)
            run.diagram.threePhase.push_back({t.liquid2, t.liquid1, t.vapour, std::exp(t.theta)});
        return run;
    }

    const Mixture& mix;
    const EnvelopeOptions& options;
    int div;
    Condition condition;
    BubbleSystem vapour, liquids;
    BranchRules rules{};
    double bound = 0;
    std::vector<Followed> branches;
    std::vector<ThreePhasePoint> lines;
    std::deque<std::pair<std::size_t, Pair>> pending;
    std::optional<DiagramFailure> failure;
};
}

PhaseDiagramRun computePhaseDiagram(const RunSettings& settings, const EnvelopeOptions& options)
{
    RunSettings ordered = settings;
    orderComponents(ordered);
    const Mixture mix = mixtureOf(ordered);
    return DiagramBuilder(mix, ordered, options).run();
}

const char* branchName(BranchKind kind)
{
    switch (kind) {
    case BranchKind::LiquidVapour: return "liquid-vapour";
    case BranchKind::Liquid2Vapour: return "liquid2-vapour";
    case BranchKind::Liquid1Vapour: return "liquid1-vapour";
    case BranchKind::LiquidLiquid: return "liquid-liquid";
    }
    return "";
}

const char* pointKindName(BranchPointKind kind)
{
    switch (kind) {
    case BranchPointKind::Ordinary: return "ordinary";
    case BranchPointKind::Critical: return "critical";
    case BranchPointKind::Azeotrope: return "azeotrope";
    case BranchPointKind::ThreePhase: return "three-phase";
    case BranchPointKind::End: return "end";
    }
    return "";
}
