#pragma once

#include <optional>
#include <vector>

#include "envelope/bubble_system.h"
#include "envelope/critical_point.h"

// Following the bubble curve along its arc, where x1 may turn back: each
// point found with whichever unknown changes fastest held, and the grid's
// liquid fractions found afterwards on the stretches that pass them. The
// system given is the careful one (its Jacobian good beside a critical point).

// Largest change of y1, and of ln P or ln T, from one point of a curve to the next.
inline constexpr double largestChange = 0.05;

// The predictor of a continuation along the arc: the tangent, taken with the
// unknown held that changed fastest last (well conditioned where another one
// turns), scaled so that its largest entry is 1 and keeping the sense of the
// step before (the first step: the sense in which unknown `first` moves with
// the sign given); the unknown to hold next; and the point predicted `length`
// along it.
struct ArcStep {
    BubbleVector tangent, guess;
    int held;
};
std::optional<ArcStep> predictAlongArc(const BubbleSystem& system, const BubbleSolution& here, int held,
                                       const BubbleVector& before, bool firstStep, int first, double sign,
                                       double length);

// The bubble point at x1 = g between two solutions a and b of the curve.
// Beside a critical point x1 is the ill-conditioned unknown, so ln K (`held`,
// lnK1 or lnK2) is found by the secant method on x1(ln K), each point solved
// with that ln K held; x1 held at g only polishes a point the secant left short.
std::optional<BubbleSolution> gridPointBetween(const BubbleSystem& system, BubbleSolution a, BubbleSolution b,
                                               double g, int held);

// Of the branch's bubble points at liquid fraction g, the one where the
// liquid first boils: heated at constant pressure, the one of lowest
// temperature; let down at constant temperature, the one of highest pressure.
std::optional<BubbleSolution> firstBoilingPoint(const BubbleSystem& system, const std::vector<BubbleSolution>& branch,
                                                double g);

// A bubble point just inside the two-phase region beside critical point a:
// the vapour a little richer or poorer in component 1, with ln K1 held and x1
// free, taking the side where the liquid is the denser phase.
std::optional<BubbleSolution> besideCriticalPoint(const BubbleSystem& system, const CriticalPoint& a);

// From the branch's one point beside critical point a, the bubble branch of a
// two-phase island followed until ln K1 is about to change sign, at b if all
// goes well.
enum class BranchEnd { AtOtherCriticalPoint, BackAtFirstCriticalPoint, Stuck };
BranchEnd followBetweenCriticalPoints(const BubbleSystem& system, std::vector<BubbleSolution>& branch,
                                      const CriticalPoint& a, const CriticalPoint& b);
