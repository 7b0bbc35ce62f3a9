#include "envelope/bubble_system.h"

#include <algorithm>
#include <cmath>

#include "envelope/linear_solve.h"

namespace {
struct Residual {
    std::array<double, 3> F{};
    PhaseState liquid;
    double ZV = 0, y1 = 0;
    bool finite = false;
};

// The equations with both phases carried in long double, rounded to double
// only at the end: beside a critical point their ln φ nearly cancel.
Residual preciseResidual(const BubbleSystem& system, const BubbleVector& u, const Attraction& att, double T,
                         double P)
{
    using Real = long double;
    const Real x1 = u[liquidX1];
    const Real K1 = std::exp(static_cast<Real>(u[lnK1])), K2 = std::exp(static_cast<Real>(u[lnK2]));
    const Real sum = K1 * x1 + K2 * (1 - x1);
    const Real y1 = K1 * x1 / sum;
    const PrecisePhase liquid = precisePhaseState(system.mix, att, T, P, x1, PhaseRoot::Liquid);
    const PrecisePhase vapour = precisePhaseState(system.mix, att, T, P, y1, PhaseRoot::Vapour);
    Residual r;
    r.F = {static_cast<double>(u[lnK1] + vapour.lnPhi[0] - liquid.lnPhi[0]),
           static_cast<double>(u[lnK2] + vapour.lnPhi[1] - liquid.lnPhi[1]), static_cast<double>(sum - 1)};
    r.liquid.Z = static_cast<double>(liquid.Z);
    r.liquid.lnPhi[0] = static_cast<double>(liquid.lnPhi[0]);
    r.liquid.lnPhi[1] = static_cast<double>(liquid.lnPhi[1]);
    r.ZV = static_cast<double>(vapour.Z);
    r.y1 = static_cast<double>(y1);
    r.finite = std::isfinite(r.F[0]) && std::isfinite(r.F[1]) && std::isfinite(r.F[2]);
    return r;
}

// The equations at u. A step in ln K1 or ln K2 alone leaves the liquid as it
// was, so a Jacobian column for them passes the liquid already evaluated.
Residual residual(const BubbleSystem& system, const BubbleVector& u, const PhaseState* sameLiquid = nullptr)
{
    const double T = system.temperature(u);
    const double P = system.pressure(u);
    const double x1 = u[liquidX1];
    const double K1 = std::exp(u[lnK1]), K2 = std::exp(u[lnK2]);
    const double sum = K1 * x1 + K2 * (1 - x1);
    const double y1 = K1 * x1 / sum;
    const Attraction att = attractionAt(system.mix, T);
    if (system.nearCritical)
        return preciseResidual(system, u, att, T, P);
    Residual r;
    r.liquid = sameLiquid ? *sameLiquid : phaseState(system.mix, att, T, P, x1, PhaseRoot::Liquid);
    const PhaseState vapour = phaseState(system.mix, att, T, P, y1, PhaseRoot::Vapour);
    r.F = {u[lnK1] + vapour.lnPhi[0] - r.liquid.lnPhi[0], u[lnK2] + vapour.lnPhi[1] - r.liquid.lnPhi[1], sum - 1};
    r.ZV = vapour.Z;
    r.y1 = y1;
    r.finite = std::isfinite(r.F[0]) && std::isfinite(r.F[1]) && std::isfinite(r.F[2]);
    return r;
}

double largest(const std::array<double, 3>& F)
{
    return std::max({std::fabs(F[0]), std::fabs(F[1]), std::fabs(F[2])});
}

// Difference step of one unknown, relative to its size. The vapour moves K
// times faster than the liquid, so x1's step shrinks with the larger K (a very
// volatile component 1 has K1 up to 1/x1).
double differenceStep(const BubbleVector& u, int j, double relative)
{
    if (j == liquidX1)
        return relative / std::max({1.0, std::exp(u[lnK1]), std::exp(u[lnK2])});
    return relative * std::max(1.0, std::fabs(u[j]));
}

// ∂F/∂uj. Forward differences are good to about 1e-9, plenty for Newton's
// method; beside a critical point the equations are so nearly singular that
// only central differences with a wider step (good to about 1e-11) keep its
// steps right. x1 steps back at the right end of the axis.
std::array<double, 3> column(const BubbleSystem& system, const BubbleVector& u, const Residual& base, int j)
{
    const bool liquidUnchanged = j == lnK1 || j == lnK2;
    const PhaseState* liquid = liquidUnchanged ? &base.liquid : nullptr;
    std::array<double, 3> d{};
    if (system.nearCritical) {
        const double h = differenceStep(u, j, 1e-5);
        BubbleVector up = u, down = u;
        up[j] += h;
        down[j] -= h;
        const Residual a = residual(system, up, liquid), b = residual(system, down, liquid);
        for (int i = 0; i < 3; ++i)
            d[i] = (a.F[i] - b.F[i]) / (2 * h);
        return d;
    }
    double h = differenceStep(u, j, 1e-7);
    if (j == liquidX1 && u[j] + h > 1)
        h = -h;
    BubbleVector moved = u;
    moved[j] += h;
    const Residual r = residual(system, moved, liquid);
    for (int i = 0; i < 3; ++i)
        d[i] = (r.F[i] - base.F[i]) / h;
    return d;
}

// Columns of ∂F/∂u for the given unknowns.
void jacobianColumns(const BubbleSystem& system, const BubbleVector& u, const Residual& base,
                     const int (&columns)[3], double (&J)[3][3])
{
    for (int c = 0; c < 3; ++c) {
        const std::array<double, 3> d = column(system, u, base, columns[c]);
        for (int i = 0; i < 3; ++i)
            J[i][c] = d[i];
    }
}

void freeUnknowns(int held, int (&columns)[3])
{
    int n = 0;
    for (int j = 0; j < 4; ++j)
        if (j != held)
            columns[n++] = j;
}
}

double BubbleSystem::temperature(const BubbleVector& u) const
{
    return constantTemperature ? condition : std::exp(u[theta]);
}

double BubbleSystem::pressure(const BubbleVector& u) const
{
    return constantTemperature ? std::exp(u[theta]) : condition;
}

double bubbleValue(const BubbleSystem& system, const BubbleVector& u)
{
    return system.constantTemperature ? system.pressure(u) : system.temperature(u);
}

BubbleSolution solveBubble(const BubbleSystem& system, BubbleVector u, int held)
{
    int columns[3];
    freeUnknowns(held, columns);
    BubbleSolution s;
    double lastStep = INFINITY;
    // Beside a critical point the unknowns are uncertain by the residual times
    // a large condition number: once settled, a few more steps are taken and
    // the one with the smallest residual kept.
    int extraSteps = system.nearCritical ? 3 : 0;
    double bestSize = INFINITY;
    for (int pass = 0; pass < 30 + extraSteps; ++pass) {
        const Residual r = residual(system, u);
        if (!r.finite)
            return s.converged ? s : BubbleSolution{};
        const double size = largest(r.F);
        // Rounding in the logarithms leaves a few 1e-15; equations holding to
        // 1e-12 once the steps are small are as good.
        const bool settled = size <= 1e-13 || (lastStep <= 1e-8 && size <= 1e-12);
        if ((settled || s.converged) && size < bestSize) {
            bestSize = size;
            if (!s.converged)
                s.iterations = pass;
            s.converged = true;
            s.u = u;
            s.ZL = r.liquid.Z;
            s.ZV = r.ZV;
            s.y1 = r.y1;
        }
        if (s.converged && extraSteps-- == 0)
            return s;
        double J[3][3];
        jacobianColumns(system, u, r, columns, J);
        double step[3] = {-r.F[0], -r.F[1], -r.F[2]};
        if (!solveLinear(J, step))
            return s;
        // Large steps are shortened: the logarithms change little per unit,
        // but a wild first step can leave the two-phase region altogether.
        double scale = 1;
        for (int c = 0; c < 3; ++c) {
            const double limit = columns[c] == liquidX1 ? 0.1 : (columns[c] == theta ? 0.3 : 1.5);
            scale = std::min(scale, limit / std::max(std::fabs(step[c]), 1e-300));
        }
        lastStep = 0;
        for (int c = 0; c < 3; ++c) {
            u[columns[c]] += scale * step[c];
            lastStep = std::max(lastStep, std::fabs(scale * step[c]) / std::max(1.0, std::fabs(u[columns[c]])));
        }
        if (u[liquidX1] < 0 || u[liquidX1] > 1)
            return s;
    }
    return s;
}

BubbleVector bubbleTangent(const BubbleSystem& system, const BubbleVector& u, int held)
{
    int columns[3];
    freeUnknowns(held, columns);
    const Residual base = residual(system, u);
    double J[3][3];
    jacobianColumns(system, u, base, columns, J);
    const std::array<double, 3> d = column(system, u, base, held);
    double rhs[3] = {-d[0], -d[1], -d[2]};
    BubbleVector t;
    t.fill(std::nan(""));
    if (!solveLinear(J, rhs))
        return t;
    t[held] = 1;
    for (int c = 0; c < 3; ++c)
        t[columns[c]] = rhs[c];
    return t;
}
