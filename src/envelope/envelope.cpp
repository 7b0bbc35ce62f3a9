#include "envelope/envelope.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "envelope/bubble_system.h"
#include "envelope/critical_point.h"
#include "envelope/liquid_stability.h"
#include "envelope/pure_saturation.h"
#include "model/constants.h"
#include "sweep/sweep_setup.h"

namespace {
constexpr double largestStep = 0.05;    // in x1
constexpr double smallestStep = 1e-9;

std::string shortText(double value)
{
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6).ptr;
    return std::string(buffer, end);
}

struct TracedPoint {
    BubbleSolution solution;
    double x1() const { return solution.u[liquidX1]; }
};

// Follows the bubble curve in x1 from the pure end of component 2 to x1 = 1
// or to the mixture critical point, landing on every grid value.
class BubbleCurveTracer {
public:
    BubbleCurveTracer(const Mixture& mix, const RunSettings& ordered)
        : mix(mix), system{mix, ordered.TypeSelect == constantTemperature,
                           ordered.TypeSelect == constantTemperature ? ordered.Tin : ordered.Pin}
    {
        const auto points = static_cast<std::size_t>(ordered.div) + 1;
        for (std::size_t i = 0; i < points; ++i) {
            const double x1 = 0.0 + static_cast<double>(i) / ordered.div;
            grid.push_back({x1, std::nan(""), std::nan(""), EnvelopeStatus::SinglePhase});
        }
    }

    EnvelopeRun run()
    {
        EnvelopeRun result;
        if (const auto start = pureEnd())
            result.failure = trace(*start);
        result.envelope.rows = grid;
        result.envelope.rows.insert(result.envelope.rows.end(), extras.begin(), extras.end());
        std::stable_sort(result.envelope.rows.begin(), result.envelope.rows.end(),
                         [](const EnvelopePoint& a, const EnvelopePoint& b) { return a.x1 < b.x1; });
        result.envelope.trace = curve;
        return result;
    }

private:
    // The boiling pure component 2, with component 1 infinitely dilute in both
    // phases; none where component 2 is supercritical (component 1, lower in
    // the sweep order, is then too, and no liquid boils).
    std::optional<BubbleVector> pureEnd() const
    {
        const auto value = system.constantTemperature ? PureSaturation::vapourPressure(mix, 1, system.condition)
                                                      : PureSaturation::boilingTemperature(mix, 1, system.condition);
        if (!value)
            return std::nullopt;
        BubbleVector u{0, 0, std::log(*value), 0};
        const double T = system.temperature(u), P = system.pressure(u);
        const Attraction att = attractionAt(mix, T);
        const PhaseState liquid = phaseState(mix, att, T, P, 0, PhaseRoot::Liquid);
        const PhaseState vapour = phaseState(mix, att, T, P, 0, PhaseRoot::Vapour);
        u[lnK1] = liquid.lnPhi[0] - vapour.lnPhi[0];
        return u;
    }

    std::string trace(BubbleVector u)
    {
        const BubbleSolution first = solveBubble(system, u, liquidX1);
        if (!first.converged)
            return "the bubble point of pure " + componentText(1) + " did not converge";
        accept(first);
        storeGridPoint(0, first);
        std::size_t next = 1;
        double step = std::min(largestStep, grid.size() > 1 ? grid[1].x1 : 1.0);
        while (next < grid.size()) {
            const TracedPoint here = lastPoint;
            const double x = here.x1();
            const BubbleVector tangent = bubbleTangent(system, here.solution.u, liquidX1);
            const double target = std::min(x + step, grid[next].x1);
            // K2 is 1 only at the pure end x1 = 0 we start from, so ln K2 changes
            // side only at an azeotrope or the critical point (K1 is 1 at x1 = 1 too).
            const double crossing = x - here.solution.u[lnK2] / tangent[lnK2];
            if (crossing > x && crossing <= target && std::isfinite(crossing)) {
                if (passAzeotrope(here, tangent, crossing))
                    continue;
                if (endAtCriticalPoint(here, tangent, crossing, next))
                    return {};
            }
            const std::optional<BubbleSolution> reached = stepTo(here, tangent, target);
            if (!reached) {
                step /= 2;
                if (step < smallestStep)
                    return "the bubble curve could not be followed beyond x1 = " + shortText(x) + " (" +
                           valueText(here.solution.u) + ")";
                continue;
            }
            accept(*reached);
            if (target == grid[next].x1)
                storeGridPoint(next++, *reached);
            if (reached->iterations <= 3)
                step = std::min(step * 1.5, largestStep);
        }
        return {};
    }

    std::optional<BubbleSolution> stepTo(const TracedPoint& here, const BubbleVector& tangent, double target) const
    {
        BubbleVector guess = here.solution.u;
        for (int j = 0; j < 4; ++j)
            guess[j] += tangent[j] * (target - here.x1());
        guess[liquidX1] = target;
        const BubbleSolution s = solveBubble(system, guess, liquidX1);
        if (!s.converged || s.iterations > 8)
            return std::nullopt;
        // K2 changes side only through an azeotrope or the critical point,
        // both handled before a step is taken; a solution beyond either is
        // another branch (a dew point, or the trivial K = 1).
        const double before = here.solution.u[lnK2], after = s.u[lnK2];
        if (std::fabs(before) > 1e-12 && std::fabs(after) > 1e-12 && (before > 0) != (after > 0))
            return std::nullopt;
        if (std::fabs(s.u[lnK1]) + std::fabs(s.u[lnK2]) < 1e-10 && std::fabs(s.ZV - s.ZL) < 1e-8)
            return std::nullopt;
        return s;
    }

    // Liquid and vapour of one composition, with distinct densities.
    bool passAzeotrope(const TracedPoint& here, const BubbleVector& tangent, double crossing)
    {
        BubbleVector guess = here.solution.u;
        for (int j = 0; j < 4; ++j)
            guess[j] += tangent[j] * (crossing - here.x1());
        guess[lnK1] = 0;
        const BubbleSolution s = solveBubble(system, guess, lnK1);
        if (!s.converged || !(s.u[liquidX1] > here.x1() && s.u[liquidX1] < 1) || !(s.ZV - s.ZL > 0.1 * s.ZV))
            return false;
        extras.push_back({s.u[liquidX1], s.u[liquidX1], bubbleValue(system, s.u), EnvelopeStatus::Azeotrope});
        accept(s);
        return true;
    }

    bool endAtCriticalPoint(const TracedPoint& here, const BubbleVector& tangent, double crossing, std::size_t next)
    {
        const BubbleVector& u = here.solution.u;
        const double T = system.temperature(u), P = system.pressure(u);
        const double v = (here.solution.ZL + here.solution.ZV) / 2 * R * T / P;
        double guessTheta = u[theta] + tangent[theta] * (crossing - here.x1());
        const auto critical = system.constantTemperature
                                  ? criticalPointAtTemperature(mix, T, crossing, v)
                                  : criticalPointAtPressure(mix, P, crossing, v, std::exp(guessTheta));
        if (!critical || !(critical->x1 > here.x1()))
            return false;
        // Grid points short of the critical point, then a few points closing
        // in on it so that the drawn curves meet there smoothly.
        TracedPoint from = here;
        while (next < grid.size() && grid[next].x1 < critical->x1) {
            const auto reached = approach(from, grid[next].x1);
            if (!reached)
                return false;
            storeGridPoint(next++, *reached);
            from = {*reached};
        }
        for (int j = 0; j < 4; ++j) {
            const auto reached = approach(from, (from.x1() + critical->x1) / 2);
            if (!reached)
                break;
            from = {*reached};
        }
        const double value = system.constantTemperature ? critical->P : critical->T;
        const EnvelopePoint point{critical->x1, critical->x1, value, EnvelopeStatus::Critical};
        extras.push_back(point);
        curve.push_back(point);
        return true;
    }

    // Steps in x1 towards target, halving where Newton's method needs it.
    std::optional<BubbleSolution> approach(TracedPoint from, double target)
    {
        double step = target - from.x1();
        while (from.x1() < target) {
            const double to = std::min(from.x1() + step, target);
            const auto reached = stepTo(from, bubbleTangent(system, from.solution.u, liquidX1), to);
            if (!reached) {
                step /= 2;
                if (step < smallestStep)
                    return std::nullopt;
                continue;
            }
            accept(*reached);
            from = {*reached};
        }
        return from.solution;
    }

    void accept(const BubbleSolution& s)
    {
        lastPoint = {s};
        curve.push_back({s.u[liquidX1], s.y1, bubbleValue(system, s.u), EnvelopeStatus::TwoPhase});
    }

    void storeGridPoint(std::size_t i, const BubbleSolution& s)
    {
        const double T = system.temperature(s.u), P = system.pressure(s.u);
        const Attraction att = attractionAt(mix, T);
        const PhaseState liquid = phaseState(mix, att, T, P, grid[i].x1, PhaseRoot::Liquid);
        grid[i] = {grid[i].x1, s.y1, bubbleValue(system, s.u),
                   liquidSplits(mix, T, P, grid[i].x1, liquid) ? EnvelopeStatus::SplitLiquid
                                                                : EnvelopeStatus::TwoPhase};
    }

    std::string componentText(int component) const { return "component " + std::to_string(component + 1); }

    std::string valueText(const BubbleVector& u) const
    {
        return system.constantTemperature ? "P = " + shortText(system.pressure(u)) + " atm"
                                          : "T = " + shortText(system.temperature(u)) + " K";
    }

    const Mixture& mix;
    BubbleSystem system;
    std::vector<EnvelopePoint> grid, extras, curve;
    TracedPoint lastPoint;
};
}

EnvelopeRun computeEnvelope(const RunSettings& settings)
{
    RunSettings ordered = settings;
    orderComponents(ordered);
    const Mixture mix = mixtureOf(ordered);
    return BubbleCurveTracer(mix, ordered).run();
}

const char* statusName(EnvelopeStatus status)
{
    switch (status) {
    case EnvelopeStatus::TwoPhase: return "two-phase";
    case EnvelopeStatus::SinglePhase: return "single-phase";
    case EnvelopeStatus::SplitLiquid: return "split-liquid";
    case EnvelopeStatus::Critical: return "critical";
    case EnvelopeStatus::Azeotrope: return "azeotrope";
    }
    return "";
}
