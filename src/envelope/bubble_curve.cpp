#include "envelope/bubble_curve.h"

#include <algorithm>
#include <cmath>

#include "envelope/arc_following.h"
#include "envelope/liquid_stability.h"
#include "envelope/pure_saturation.h"
#include "model/constants.h"

namespace {
// ln K changes sign from one point to the next (reaching 0 counts; leaving 0,
// as from an azeotrope or a pure end, does not).
bool crosses(double before, double after)
{
    return before != 0 && before * after <= 0;
}

// Past an azeotrope or a critical point, where liquid and vapour are of one composition.
bool lnKChangesSign(const BubbleSolution& here, const BubbleSolution& next)
{
    return crosses(here.u[lnK2], next.u[lnK2]) || crosses(here.u[lnK1], next.u[lnK1]);
}

double valueOf(const BubbleSystem& system, const BubbleSolution& s)
{
    return system.condition.free(s.u);
}

EnvelopeFailure failureAt(EnvelopeFailureKind kind, const BubbleSystem& system, const BubbleSolution& s)
{
    return {kind, s.x1(), valueOf(system, s)};
}

// The point of the curve that reached farthest in x1.
const BubbleSolution& farthest(const std::vector<BubbleSolution>& points)
{
    return *std::max_element(points.begin(), points.end(),
                             [](const BubbleSolution& a, const BubbleSolution& b) { return a.x1() < b.x1(); });
}

// Where a step passed from `here` to `next` a point where ln K2 changes sign
// between distinct phases: the azeotrope, liquid and vapour of one
// composition. Found with ln K2 held at 0 (so that ln K1 is 0 too).
std::optional<BubbleSolution> azeotropeBetween(const BubbleSystem& system, const BubbleSolution& here,
                                               const BubbleSolution& next)
{
    const int j = crosses(here.u[lnK2], next.u[lnK2]) ? lnK2 : lnK1;
    const double share = here.u[j] / (here.u[j] - next.u[j]);
    BubbleVector guess = here.u;
    for (int i = 0; i < 4; ++i)
        guess[i] += share * (next.u[i] - here.u[i]);
    guess[lnK1] = guess[lnK2] = 0;
    BubbleSolution s = solveBubble(system, guess, lnK2, false);
    s.u[lnK1] = s.u[lnK2] = 0;  // what is left of ln K1 is rounding: x1 = y1
    s.y1 = s.x1();
    const double low = std::min(here.x1(), next.x1()), high = std::max(here.x1(), next.x1());
    const double margin = high - low;
    if (!s.converged || !(s.x1() > 0 && s.x1() < 1) || s.x1() < low - margin || s.x1() > high + margin ||
        !(std::fabs(s.ZV - s.ZL) > 0.1 * s.ZV))
        return std::nullopt;
    return s;
}

// The critical point a curve closes in on after `here` (the point before it
// `before`, and `beyond` the step refused past it, if any): solved for from
// the criticality conditions, started from the curve extrapolated to ln K = 0
// and from volumes between and at the two phases', and checked.
std::optional<CriticalPoint> criticalPointAhead(const BubbleSystem& system, const BubbleSolution& before,
                                                const BubbleSolution& here, const BubbleSolution* beyond)
{
    const int j = std::fabs(here.u[lnK1]) > std::fabs(here.u[lnK2]) ? lnK1 : lnK2;
    const BubbleSolution& other = beyond ? *beyond : before;
    double share = here.u[j] / (here.u[j] - other.u[j]);
    if (!std::isfinite(share))
        share = 0;
    BubbleVector guess = here.u;
    for (int i = 0; i < 4; ++i)
        guess[i] += std::clamp(share, -4.0, 4.0) * (other.u[i] - here.u[i]);
    const double x1 = std::clamp(guess[liquidX1], 1e-12, 1 - 1e-12);
    const double T = system.condition.temperature(here.u), P = system.condition.pressure(here.u);
    for (const double Z : {(here.ZL + here.ZV) / 2, here.ZL, here.ZV}) {
        const double v = Z * R * T / P;
        const auto c = system.condition.constantTemperature
                           ? criticalPointAtTemperature(system.mix, T, x1, v)
                           : criticalPointAtPressure(system.mix, P, x1, v, std::exp(guess[theta]));
        if (c && criticalPointHolds(system.mix, *c, system.options) && std::fabs(c->x1 - here.x1()) < 0.1)
            return c;
    }
    return std::nullopt;
}

// Whether the liquid a little richer in component 1 than at `far` would
// split into two liquids at far's temperature and pressure: why a curve
// turns back or climbs away, in words a user knows.
bool liquidSplitsBeyond(const BubbleSystem& system, const BubbleSolution& far)
{
    const double x1 = std::min(far.x1() + std::max(0.5 * far.x1(), 1e-4), (far.x1() + 1) / 2);
    const double T = system.condition.temperature(far.u), P = system.condition.pressure(far.u);
    const Attraction att = attractionAt(system.mix, T);
    return liquidSplits(system.mix, T, P, x1, phaseState(system.mix, att, T, P, x1, PhaseRoot::Liquid));
}

// A root of the cubic about to meet the middle one (a spinodal): the phase
// that takes it ceases to exist a little farther on.
bool besideSpinodal(const CubicRoots& roots, PhaseRoot phase)
{
    if (roots.count < 3)
        return false;
    const double near = phase == PhaseRoot::Vapour ? roots.root[2] : roots.root[0];
    return std::fabs(roots.root[1] - near) < 0.25 * near;
}

// Why a curve that is not closing in on a critical point stopped at its
// last point: it turned back in x1 and came no farther, one of its phases
// ceases to exist, or it could not be followed on.
EnvelopeFailure stoppedAt(const BubbleSystem& system, const std::vector<BubbleSolution>& points)
{
    const BubbleSolution& far = farthest(points);
    if (far.x1() > points.back().x1()) {
        EnvelopeFailure f = failureAt(EnvelopeFailureKind::TurnsBack, system, far);
        f.liquidSplits = liquidSplitsBeyond(system, far);
        return f;
    }
    const BubbleSolution& last = points.back();
    const double T = system.condition.temperature(last.u), P = system.condition.pressure(last.u);
    const Attraction att = attractionAt(system.mix, T);
    if (besideSpinodal(phaseRoots(system.mix, att, T, P, last.y1), PhaseRoot::Vapour))
        return failureAt(EnvelopeFailureKind::VapourVanishes, system, last);
    if (besideSpinodal(phaseRoots(system.mix, att, T, P, last.x1()), PhaseRoot::Liquid))
        return failureAt(EnvelopeFailureKind::LiquidVanishes, system, last);
    return failureAt(EnvelopeFailureKind::Stuck, system, last);
}

// A bubble point just inside the two-phase region beside critical point a:
// the vapour a little richer or poorer in component 1, with ln K1 held and x1
// free, taking the side where the liquid is the denser phase.
std::optional<BubbleSolution> besideCriticalPoint(const BubbleSystem& system, const CriticalPoint& a)
{
    for (const double apart : {1e-3, 1e-4})
        for (const double side : {1.0, -1.0}) {
            const double y1 = a.x1 + side * apart * std::min(a.x1, 1 - a.x1);
            const BubbleVector guess{std::log(y1 / a.x1), std::log((1 - y1) / (1 - a.x1)), std::log(a.T), a.x1};
            const BubbleSolution s = solveBubble(system, guess, lnK1, true);
            if (s.converged && s.x1() > 0 && s.x1() < 1 && s.ZL < s.ZV)
                return s;
        }
    return std::nullopt;
}

class CurveFollower {
public:
    CurveFollower(const BubbleSystem& system, TracedCurve& traced, const BranchRules* rules = nullptr)
        : system(system), traced(traced), rules(rules)
    {
    }

    // Follows on from `start` (already the curve's last point) until the curve
    // ends, with `unknown` moving first in the sense given.
    void follow(BubbleSolution start, int unknown, double sense)
    {
        std::vector<BubbleSolution>& points = traced.curve.points;
        for (int stretch = 0; stretch < system.options.arcStretches; ++stretch) {
            const Arc arc = followArc(system, {start, unknown, sense, widest}, rule());
            points.insert(points.end(), arc.points.begin() + 1, arc.points.end());
            const BubbleSolution& here = points.back();
            const BubbleSolution& before = points.size() > 1 ? points[points.size() - 2] : here;
            if (arc.end != ArcEnd::Stopped) {
                if (atPureEnd(here))
                    return landAtPureEnd(here, here.x1() > 0.5 ? 0 : 1);
                if (phasesAlike(here))
                    return endAtCriticalPoint(before, here, nullptr);
                return fail(stoppedAt(system, points));
            }
            const BubbleSolution& next = arc.refused;
            if (next.x1() > 1)
                return landAtPureEnd(here, 0);
            if (next.x1() < 0 && rules)
                return landAtPureEnd(here, 1);
            if (next.x1() < 0)
                return fail(stoppedAt(system, points));
            if (beyondBound(next))
                return endAtBound(here, next);
            if (thirdPhaseBeyond && rules)
                return endAtThirdPhase(next, *thirdPhaseBeyond);
            if (thirdPhaseBeyond) {
                EnvelopeFailure f = failureAt(EnvelopeFailureKind::LiquidSplitsAhead, system, here);
                f.liquidSplits = true;
                return fail(f);
            }
            if (aboveLimit(next)) {
                EnvelopeFailure f{EnvelopeFailureKind::AbovePressureLimit, farthest(points).x1(),
                                  system.options.highestPressureAtm};
                f.liquidSplits = liquidSplitsBeyond(system, farthest(points));
                return fail(f);
            }
            if (lnKChangesSign(here, next) && !phasesAlike(here)) {
                const auto azeotrope = azeotropeBetween(system, here, next);
                if (!azeotrope)
                    return fail(failureAt(EnvelopeFailureKind::Stuck, system, here));
                // `here` points into `points`: take what is needed before it grows.
                sense = next.x1() > here.x1() ? 1 : -1;
                points.push_back(*azeotrope);
                traced.curve.azeotropes.push_back(*azeotrope);
                start = *azeotrope;
                unknown = liquidX1;
                continue;
            }
            return endAtCriticalPoint(before, here, &next);
        }
        fail(failureAt(EnvelopeFailureKind::Stuck, system, points.back()));
    }

private:
    StopRule rule()
    {
        return [this](const BubbleSolution& here, const BubbleSolution& next) {
            thirdPhaseBeyond.reset();
            widest = std::max(widest, here.lens());
            const bool outside = next.x1() > 1 || next.x1() < 0;
            // Closing in on a critical point (not leaving one): stop while the
            // points are still known to full precision.
            const bool lensClosed = phasesAlike(next) && next.lens() < here.lens() &&
                                    (next.lens() < system.options.criticalApproach * widest ||
                                     next.uncertainty > system.options.approachPrecision);
            if (outside || aboveLimit(next) || beyondBound(next) || lnKChangesSign(here, next) || lensClosed)
                return ArcVerdict::Stop;
            const int probe = system.options.splitProbeSteps;
            if (rules || (probe > 0 && ++steps % probe == 0))
                thirdPhaseBeyond = thirdPhaseAt(system, next);
            return thirdPhaseBeyond ? ArcVerdict::Stop : ArcVerdict::Continue;
        };
    }

    bool beyondBound(const BubbleSolution& s) const
    {
        if (!rules)
            return false;
        return system.condition.constantTemperature ? s.u[theta] > rules->boundTheta
                                                    : s.u[theta] < rules->boundTheta;
    }

    // The point on the bound between `here` and `next` (beyond it), unless a
    // third phase forms before the bound.
    void endAtBound(const BubbleSolution& here, const BubbleSolution& next)
    {
        const double share = (rules->boundTheta - here.u[theta]) / (next.u[theta] - here.u[theta]);
        BubbleVector guess = here.u;
        for (int j = 0; j < 4; ++j)
            guess[j] += share * (next.u[j] - here.u[j]);
        guess[theta] = rules->boundTheta;
        const BubbleSolution s = solveBubble(system, guess, theta, phasesAlike(here));
        if (!s.converged || !(s.x1() > 0 && s.x1() < 1))
            return fail(failureAt(EnvelopeFailureKind::Stuck, system, here));
        if (const auto third = thirdPhaseAt(system, s))
            return endAtThirdPhase(s, *third);
        traced.curve.points.push_back(s);
        traced.curve.endsAtBound = true;
    }

    void endAtThirdPhase(const BubbleSolution& beyond, double thirdPhase)
    {
        traced.curve.endsAtThirdPhase = BubbleCurve::ThirdPhaseMet{beyond, thirdPhase};
    }

    bool aboveLimit(const BubbleSolution& s) const
    {
        return system.condition.pressure(s.u) > system.options.highestPressureAtm;
    }

    // Beside a pure end a step across it may find no solution at all (at
    // constant pressure just below the component's critical pressure): a
    // branch that has come this close is at the end.
    bool atPureEnd(const BubbleSolution& here) const
    {
        constexpr double closeToPure = 1e-9;
        return rules && traced.curve.points.size() > 1 &&
               (here.x1() > 1 - closeToPure || (here.x1() < closeToPure && traced.curve.points.front().x1() != 0));
    }

    void landAtPureEnd(const BubbleSolution& here, int component)
    {
        const auto end = pureEnd(system, component);
        if (!end)
            return fail(failureAt(EnvelopeFailureKind::Stuck, system, here));
        traced.curve.points.push_back(*end);
    }

    void endAtCriticalPoint(const BubbleSolution& before, const BubbleSolution& here, const BubbleSolution* beyond)
    {
        const auto critical = criticalPointAhead(system, before, here, beyond);
        if (!critical)
            return fail(failureAt(EnvelopeFailureKind::CriticalPointNotFound, system, here));
        traced.curve.endsAt = *critical;
    }

    void fail(const EnvelopeFailure& failure) { traced.failure = failure; }

    const BubbleSystem& system;
    TracedCurve& traced;
    const BranchRules* rules;
    double widest = 0;
    // The phase that would form beyond the step the stop rule last refused.
    std::optional<double> thirdPhaseBeyond;
    int steps = 0;
};
}

std::optional<BubbleSolution> pureEnd(const BubbleSystem& system, int component)
{
    const Mixture& mix = system.mix;
    const double condition = system.condition.value;
    const auto value = system.condition.constantTemperature
                           ? PureSaturation::vapourPressure(mix, component, condition)
                           : PureSaturation::boilingTemperature(mix, component, condition);
    if (!value)
        return std::nullopt;
    const double x1 = component == 0 ? 1 : 0;
    const int dilute = 1 - component;
    BubbleVector u{0, 0, std::log(*value), x1};
    const double T = system.condition.temperature(u), P = system.condition.pressure(u);
    const Attraction att = attractionAt(mix, T);
    const PhaseState liquid = phaseState(mix, att, T, P, x1, PhaseRoot::Liquid);
    const PhaseState vapour = phaseState(mix, att, T, P, x1, PhaseRoot::Vapour);
    u[dilute] = liquid.lnPhi[dilute] - vapour.lnPhi[dilute];
    const BubbleSolution s = solveBubble(system, u, liquidX1, false);
    if (!s.converged)
        return std::nullopt;
    return s;
}

std::optional<double> thirdPhaseAt(const BubbleSystem& system, const BubbleSolution& s)
{
    const double T = system.condition.temperature(s.u), P = system.condition.pressure(s.u);
    const PhaseState given = phaseState(system.mix, attractionAt(system.mix, T), T, P, s.x1(), system.given);
    const auto found = thirdPhase(system.mix, T, P, s.x1(), given);
    return found ? std::optional<double>(found->w1) : std::nullopt;
}

TracedCurve traceBranch(const BubbleSystem& system, const BubbleSolution& start, int unknown, double sense,
                        const BranchRules& rules)
{
    TracedCurve traced;
    traced.curve.points.push_back(start);
    CurveFollower(system, traced, &rules).follow(start, unknown, sense);
    return traced;
}

TracedCurve traceFromPureEnd(const BubbleSystem& system, const BubbleSolution& start)
{
    TracedCurve traced;
    traced.curve.points.push_back(start);
    CurveFollower(system, traced).follow(start, liquidX1, 1);
    return traced;
}

namespace {
// The equation of state's own critical point lies a few parts in 1e5 from
// the given one; well below that a missing saturation is a failure.
bool clearlySubcritical(const BubbleSystem& system, int component)
{
    const Mixture& mix = system.mix;
    const double critical = system.condition.constantTemperature ? mix.Tc[component] : mix.Pc[component];
    return system.condition.value < critical * (1 - 1e-3);
}

// Above both components' critical pressures no liquid boils at either end,
// but the mixture may still split: between the two points where its
// critical locus crosses the pressure.
TracedCurve island(const BubbleSystem& system)
{
    TracedCurve traced;
    const std::vector<CriticalPoint> ends = criticalPointsAtPressure(system.mix, system.condition.value);
    if (ends.empty())
        return traced;
    if (ends.size() != 2) {
        traced.failure = {EnvelopeFailureKind::CriticalLocusCrossings};
        traced.failure->count = static_cast<int>(ends.size());
        return traced;
    }
    return traceIsland(system, ends[0], ends[1]);
}
}

TracedCurve traceBubbleCurve(const BubbleSystem& system)
{
    // Component 1 comes first in the sweep order, so where component 2 is
    // supercritical component 1 is too, and no liquid boils at either end.
    if (const auto start = pureEnd(system, 1))
        return traceFromPureEnd(system, *start);
    TracedCurve traced;
    if (clearlySubcritical(system, 1))
        traced.failure = {EnvelopeFailureKind::NoPureSaturation, 0, NAN, 1};
    else if (!system.condition.constantTemperature)
        traced = island(system);
    return traced;
}

TracedCurve traceIsland(const BubbleSystem& system, const CriticalPoint& a, const CriticalPoint& b,
                        const BranchRules* rules)
{
    TracedCurve traced;
    const auto start = besideCriticalPoint(system, a);
    if (!start) {
        traced.failure = {EnvelopeFailureKind::IslandNotEntered, a.x1, NAN, 0, b.x1};
        return traced;
    }
    traced.curve.startsAt = a;
    traced.curve.points.push_back(*start);
    // The first step leaves the critical point: |ln K1| grows.
    CurveFollower(system, traced, rules).follow(*start, lnK1, start->u[lnK1] > 0 ? 1 : -1);
    if (!traced.failure && traced.curve.endsAt &&
        std::fabs(traced.curve.endsAt->x1 - b.x1) > std::fabs(traced.curve.endsAt->x1 - a.x1)) {
        traced.failure = {EnvelopeFailureKind::IslandTurnsBack, a.x1, system.condition.constantTemperature ? a.P : a.T};
        traced.curve.endsAt.reset();
    }
    return traced;
}
