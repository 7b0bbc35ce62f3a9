#include "envelope/arc_continuation.h"

#include <algorithm>
#include <cmath>

std::optional<ArcStep> predictAlongArc(const BubbleSystem& system, const BubbleSolution& here, int held,
                                       const BubbleVector& before, bool firstStep, int first, double sign,
                                       double length)
{
    ArcStep step{bubbleTangent(system, here.u, held), here.u, 0};
    double size = 0, along = 0;
    for (int j = 0; j < 4; ++j) {
        size = std::max(size, std::fabs(step.tangent[j]));
        along += step.tangent[j] * before[j];
    }
    if (!(size > 0) || !std::isfinite(size))
        return std::nullopt;
    const double sense = (firstStep ? step.tangent[first] * sign : along) < 0 ? -1 : 1;
    for (int j = 0; j < 4; ++j) {
        step.tangent[j] *= sense / size;
        if (std::fabs(step.tangent[j]) > std::fabs(step.tangent[step.held]))
            step.held = j;
    }
    for (int j = 0; j < 4; ++j)
        step.guess[j] += step.tangent[j] * length;
    return step;
}

std::optional<BubbleSolution> gridPointBetween(const BubbleSystem& system, BubbleSolution a, BubbleSolution b,
                                               double g, int held)
{
    BubbleSolution best = std::fabs(a.u[liquidX1] - g) < std::fabs(b.u[liquidX1] - g) ? a : b;
    for (int pass = 0; pass < 30 && std::fabs(best.u[liquidX1] - g) > 1e-15; ++pass) {
        const double share = (g - a.u[liquidX1]) / (b.u[liquidX1] - a.u[liquidX1]);
        if (!std::isfinite(share))
            break;
        BubbleVector guess = a.u;
        for (int j = 0; j < 4; ++j)
            guess[j] += share * (b.u[j] - a.u[j]);
        const BubbleSolution s = solveBubble(system, guess, held);
        if (!s.converged)
            return std::nullopt;
        a = b;
        b = s;
        best = s;
    }
    // Held at g, x1 would let ln K wander by the residual times the
    // condition number; a secant point already at g is the better one.
    if (std::fabs(best.u[liquidX1] - g) <= 1e-15)
        return best;
    BubbleVector guess = best.u;
    guess[liquidX1] = g;
    const BubbleSolution polished = solveBubble(system, guess, liquidX1);
    if (polished.converged && std::fabs(polished.u[held] - best.u[held]) < 1e-6 * std::fabs(best.u[held]))
        return polished;
    return std::nullopt;
}

std::optional<BubbleSolution> firstBoilingPoint(const BubbleSystem& system, const std::vector<BubbleSolution>& branch,
                                                double g)
{
    std::optional<BubbleSolution> first;
    for (std::size_t i = 0; i + 1 < branch.size(); ++i) {
        const double x0 = branch[i].u[liquidX1], x1 = branch[i + 1].u[liquidX1];
        if (!((x0 <= g && g <= x1) || (x1 <= g && g <= x0)) || x0 == x1)
            continue;
        // Either ln K may serve to find x1 = g; the larger one first.
        const int larger = std::fabs(branch[i].u[lnK1]) > std::fabs(branch[i].u[lnK2]) ? lnK1 : lnK2;
        auto point = x0 == g ? std::optional(branch[i]) : gridPointBetween(system, branch[i], branch[i + 1], g, larger);
        if (!point)
            point = gridPointBetween(system, branch[i], branch[i + 1], g, lnK1 + lnK2 - larger);
        if (point && (!first || (system.constantTemperature ? point->u[theta] > first->u[theta]
                                                            : point->u[theta] < first->u[theta])))
            first = point;
    }
    return first;
}

std::optional<BubbleSolution> besideCriticalPoint(const BubbleSystem& system, const CriticalPoint& a)
{
    for (const double apart : {1e-3, 1e-4})
        for (const double side : {1.0, -1.0}) {
            const double y1 = a.x1 + side * apart * std::min(a.x1, 1 - a.x1);
            const BubbleVector guess{std::log(y1 / a.x1), std::log((1 - y1) / (1 - a.x1)), std::log(a.T), a.x1};
            const BubbleSolution s = solveBubble(system, guess, lnK1);
            if (s.converged && s.u[liquidX1] > 0 && s.u[liquidX1] < 1 && s.ZL < s.ZV)
                return s;
        }
    return std::nullopt;
}

BranchEnd followBetweenCriticalPoints(const BubbleSystem& system, std::vector<BubbleSolution>& branch,
                                      const CriticalPoint& a, const CriticalPoint& b)
{
    BubbleVector direction{};
    double length = 1e-3;
    int held = lnK1;
    for (int pass = 0; pass < 20000; ++pass) {
        const BubbleSolution& here = branch.back();
        // The first step leaves the critical point (|ln K1| grows).
        const auto step = predictAlongArc(system, here, held, direction, branch.size() == 1, lnK1, here.u[lnK1], length);
        if (!step)
            return BranchEnd::Stuck;
        const BubbleVector& t = step->tangent;
        const BubbleVector& guess = step->guess;
        held = step->held;
        if (guess[lnK1] * here.u[lnK1] <= 0) {
            return std::fabs(here.u[liquidX1] - b.x1) < std::fabs(here.u[liquidX1] - a.x1)
                       ? BranchEnd::AtOtherCriticalPoint
                       : BranchEnd::BackAtFirstCriticalPoint;
        }
        const BubbleSolution next = solveBubble(system, guess, held);
        double missed = 0;
        for (int j = 0; j < 4; ++j)
            missed = std::max(missed, std::fabs(next.u[j] - guess[j]));
        // A point far from its prediction may lie on another branch.
        if (!next.converged || next.iterations > 8 || next.u[lnK1] * here.u[lnK1] <= 0 || !(next.ZL < next.ZV) ||
            missed > length / 2) {
            length /= 2;
            if (length < 1e-9)
                return BranchEnd::Stuck;
            continue;
        }
        direction = t;
        branch.push_back(next);
        // A small island needs small steps to stay on its tight curve.
        if (next.iterations <= 3)
            length = std::min({length * 1.5, largestChange, (b.x1 - a.x1) / 10});
    }
    return BranchEnd::Stuck;
}
