#include "envelope/arc_following.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "envelope/linear_solve.h"

namespace {
// The unit tangent of the curve F(u) = 0 at u, oriented along `before`: the
// null vector of the 3×4 Jacobian, found with `before` as a fourth row.
std::optional<BubbleVector> unitTangent(const BubbleSystem& system, const BubbleSolution& at,
                                        const BubbleVector& before, bool careful)
{
    const BubbleJacobian jacobian = bubbleJacobian(system, at.u, careful);
    if (!jacobian.finite)
        return std::nullopt;
    double A[4][4], t[4] = {0, 0, 0, 1};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j)
            A[i][j] = jacobian.J[i][j];
    for (int j = 0; j < 4; ++j)
        A[3][j] = before[j];
    if (!solveLinear(A, t))
        return std::nullopt;
    double norm = 0;
    for (const double c : t)
        norm += c * c;
    norm = std::sqrt(norm);
    BubbleVector unit;
    for (int j = 0; j < 4; ++j)
        unit[j] = t[j] / norm;
    return unit;
}

// The change of y1 that a change du of the unknowns makes (y1 = K1·x1 / ΣK·x).
double vapourChange(const BubbleSolution& s, const BubbleVector& du)
{
    const double x1 = s.x1(), K1 = std::exp(s.u[lnK1]), K2 = std::exp(s.u[lnK2]);
    const double sum = K1 * x1 + K2 * (1 - x1);
    const double y1 = K1 * x1 / sum;
    return y1 * (1 - y1) * (du[lnK1] - du[lnK2]) + K1 * K2 / (sum * sum) * du[liquidX1];
}
}

BubbleVector stepAllowance(const BubbleSolution& s, const EnvelopeOptions& options, double widestLens)
{
    const double gap = std::fabs(std::log(s.ZV / s.ZL));
    const double lensStep =
        std::min(options.largestLnKStep, options.lensShrinkPerStep *
                                             (phasesAlike(s) ? s.lens() : std::max(s.lens(), std::min(gap, widestLens))));
    return {lensStep, lensStep, options.largestStep, options.largestStep};
}

Arc followArc(const BubbleSystem& system, const ArcStart& start, const StopRule& stop)
{
    const EnvelopeOptions& o = system.options;
    Arc arc;
    arc.points.push_back(start.point);
    BubbleVector before{};
    before[start.unknown] = start.sense;
    double widest = std::max(start.widestLens, start.point.lens());
    // The step as a share of what each unknown may move (1: the most limited
    // one moves by all of its allowance).
    double share = 0.1;
    while (static_cast<int>(arc.points.size()) < o.arcPoints) {
        const BubbleSolution& here = arc.points.back();
        const bool careful = phasesAlike(here);
        auto tangent = unitTangent(system, here, before, careful);
        if (!tangent) {
            arc.end = ArcEnd::NoTangent;
            return arc;
        }
        // Where the curve turns by more than a right angle within one step
        // (past the narrowest tie line of a liquid–liquid branch) the tangent
        // oriented along the last one points back: the step just taken says
        // which way is on.
        if (arc.points.size() > 1) {
            const BubbleVector& last = arc.points[arc.points.size() - 2].u;
            double along = 0;
            for (int j = 0; j < 4; ++j)
                along += (*tangent)[j] * (here.u[j] - last[j]);
            if (along < 0)
                for (double& c : *tangent)
                    c = -c;
        }
        const BubbleVector allowance = stepAllowance(here, o, widest);
        double reach = 0;  // the tangent's largest entry relative to its allowance
        int held = liquidX1;
        for (int j = 0; j < 4; ++j) {
            const double relative = std::fabs((*tangent)[j]) / allowance[j];
            if (relative > reach)
                reach = relative, held = j;
        }
        reach = std::max(reach, std::fabs(vapourChange(here, *tangent)) / o.largestStep);
        if (!(reach > 0) || !std::isfinite(reach)) {
            arc.end = ArcEnd::NoTangent;
            return arc;
        }
        const double length = share / reach;
        BubbleVector guess = here.u;
        for (int j = 0; j < 4; ++j)
            guess[j] += length * (*tangent)[j];
        const BubbleSolution next = guess[held] != here.u[held] ? solveBubble(system, guess, held, careful)
                                                                : BubbleSolution{};
        // A point far from its prediction may lie on another branch; one that
        // has hardly moved from the last point is no progress (the prediction
        // moves the most limited unknown by `share` of its allowance).
        bool good = next.converged && next.iterations <= 8;
        if (good) {
            double missed = 0, moved = 0;
            for (int j = 0; j < 4; ++j) {
                missed = std::max(missed, std::fabs(next.u[j] - guess[j]) / allowance[j]);
                moved = std::max(moved, std::fabs(next.u[j] - here.u[j]) / allowance[j]);
            }
            moved = std::max(moved, std::fabs(next.y1 - here.y1) / o.largestStep);
            good = missed <= 0.5 * share && moved >= 0.25 * share;
        }
        if (!good) {
            share /= 2;
            if (share < o.smallestStepShare) {
                arc.end = ArcEnd::StepTooShort;
                return arc;
            }
            continue;
        }
        if (stop(here, next) == ArcVerdict::Stop) {
            arc.end = ArcEnd::Stopped;
            arc.refused = next;
            return arc;
        }
        before = *tangent;
        widest = std::max(widest, next.lens());
        arc.points.push_back(next);
        if (next.iterations <= 3)
            share = std::min(1.0, share * 1.5);
    }
    arc.end = ArcEnd::PointLimit;
    return arc;
}
