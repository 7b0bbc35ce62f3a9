#include "envelope/liquid_tie_line.h"

#include <algorithm>
#include <cmath>

namespace {
// Far from a liquid–liquid critical point the substitution gains a digit or
// more per pass; Newton's method finishes from a few digits.
constexpr int passes = 200;
constexpr double settled = 1e-10;
// Two liquids closer than this in ln(x1/x2) are one.
constexpr double oneLiquid = 1e-6;

double logit(double x1) { return std::log(x1 / (1 - x1)); }
}

std::optional<LiquidTieLine> liquidTieLine(const Mixture& mix, double T, double P, double a, double b)
{
    LiquidTieLine tie{std::min(a, b), std::max(a, b)};
    const Attraction att = attractionAt(mix, T);
    for (int pass = 0; pass < passes; ++pass) {
        const PhaseState poorer = phaseState(mix, att, T, P, tie.poorer, PhaseRoot::Liquid);
        const PhaseState richer = phaseState(mix, att, T, P, tie.richer, PhaseRoot::Liquid);
        const double K1 = std::exp(poorer.lnPhi[0] - richer.lnPhi[0]);
        const double K2 = std::exp(poorer.lnPhi[1] - richer.lnPhi[1]);
        const LiquidTieLine next{(1 - K2) / (K1 - K2), K1 * (1 - K2) / (K1 - K2)};
        if (!(next.poorer > 0 && next.poorer < next.richer && next.richer < 1) ||
            logit(next.richer) - logit(next.poorer) < oneLiquid)
            return std::nullopt;
        const double change = std::max(std::fabs(logit(next.poorer) - logit(tie.poorer)),
                                       std::fabs(logit(next.richer) - logit(tie.richer)));
        tie = next;
        if (change < settled)
            return tie;
    }
    return std::nullopt;
}
