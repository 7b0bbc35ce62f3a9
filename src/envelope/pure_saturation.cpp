#include "envelope/pure_saturation.h"

#include <cmath>

#include "model/constants.h"

namespace {
// The pure liquid's fugacity coefficient over the vapour's, as a logarithm,
// with its slope in ln P (ZL − ZV). Where only one root exists the sign alone
// says which side of the saturation pressure P lies on: a lone root below the
// cubic's inflection point is a liquid, so P is above every vapour.
struct Side {
    bool bothRoots;
    double g, slope;
};

Side sideAt(const Mixture& mix, const Attraction& att, int component, double T, double lnP)
{
    const double P = std::exp(lnP);
    const double x1 = component == 0 ? 1.0 : 0.0;
    const PhasePair pair = phaseStates(mix, att, T, P, x1);
    if (pair.count == 2) {
        const PhaseState& liquid = pair.root[0];
        const PhaseState& vapour = pair.root[1];
        return {true, liquid.lnPhi[component] - vapour.lnPhi[component], liquid.Z - vapour.Z};
    }
    const double B = mix.b[component] * P / (R * T);
    const bool liquidOnly = pair.count == 1 && pair.root[0].Z < (1 - B) / 3;
    return {false, liquidOnly ? -1.0 : 1.0, 0};
}

// Wilson's estimate of the vapour pressure, ln(P/Pc) = 5.373(1 + ω)(1 − Tc/T).
double wilsonLogRatio(const Mixture& mix, int component, double T)
{
    return 5.373 * (1 + mix.w[component]) * (1 - mix.Tc[component] / T);
}
}

std::optional<double> PureSaturation::vapourPressure(const Mixture& mix, int component, double T)
{
    if (!(T < mix.Tc[component]))
        return std::nullopt;
    const Attraction att = attractionAt(mix, T);
    const double lnPc = std::log(mix.Pc[component]);
    // g > 0 below the saturation pressure (the liquid's fugacity is the higher
    // there), g < 0 above; the root is bracketed and Newton's steps that leave
    // the bracket are replaced by bisection.
    double lo = lnPc - 700, hi = lnPc + std::log(2.0);
    double t = std::min(lnPc + wilsonLogRatio(mix, component, T), hi - 0.01);
    for (int pass = 0; pass < 200; ++pass) {
        const Side side = sideAt(mix, att, component, T, t);
        if (!std::isfinite(side.g))
            return std::nullopt;
        (side.g > 0 ? lo : hi) = t;
        double next = (lo + hi) / 2;
        if (side.bothRoots && side.slope != 0) {
            const double newton = t - side.g / side.slope;
            if (newton > lo && newton < hi)
                next = newton;
            if (std::fabs(newton - t) <= 1e-15 * std::max(1.0, std::fabs(t)))
                return std::exp(newton);
        }
        // A bracket closed on anything but equal fugacities is a pressure so
        // low that the liquid root is lost in rounding.
        if (hi - lo <= 1e-15 * std::max(1.0, std::fabs(t)))
            return side.bothRoots && std::fabs(side.g) < 1e-12 ? std::optional(std::exp(t)) : std::nullopt;
        t = next;
    }
    return std::nullopt;
}

std::optional<double> PureSaturation::boilingTemperature(const Mixture& mix, int component, double P)
{
    if (!(P < mix.Pc[component]))
        return std::nullopt;
    // ln Psat is nearly linear in 1/T, so regula falsi in u = 1/T on
    // h = ln Psat − ln P converges in a few steps (Illinois variant: the end
    // that stays has its value halved).
    const double lnP = std::log(P);
    const double Tc = mix.Tc[component];
    auto h = [&](double u) -> std::optional<double> {
        const auto Psat = vapourPressure(mix, component, 1 / u);
        if (!Psat)
            return std::nullopt;
        return std::log(*Psat) - lnP;
    };
    // The hot end of the bracket closes in on Tc: the equation of state's own
    // critical point lies a few parts in 1e5 from the given one, so right at
    // Tc there may be no saturation at all.
    double uHot = 0;
    std::optional<double> hHot;
    for (double below = 1e-2; below >= 1e-7 && !(hHot && *hHot > 0); below /= 10) {
        uHot = 1 / (Tc * (1 - below));
        hHot = h(uHot);
    }
    if (!hHot || *hHot <= 0)
        return std::nullopt;
    const double logRatio = std::log(P / mix.Pc[component]);
    double uCold = (1 - logRatio / (5.373 * (1 + mix.w[component]))) / Tc;
    std::optional<double> hCold;
    for (int pass = 0; pass < 60; ++pass) {
        hCold = h(uCold);
        if (hCold && *hCold < 0)
            break;
        uCold *= 1.25;
        hCold.reset();
    }
    if (!hCold)
        return std::nullopt;
    int keptSide = 0;
    for (int pass = 0; pass < 100; ++pass) {
        const double u = uCold - *hCold * (uHot - uCold) / (*hHot - *hCold);
        const auto hu = h(u);
        if (!hu)
            return std::nullopt;
        if (*hu == 0 || std::fabs(uHot - uCold) <= 4e-16 * u)
            return 1 / u;
        if (*hu < 0) {
            uCold = u, hCold = hu;
            if (keptSide == -1) *hHot /= 2;
            keptSide = -1;
        } else {
            uHot = u, hHot = hu;
            if (keptSide == 1) *hCold /= 2;
            keptSide = 1;
        }
        // ln Psat carries a few 1e-16 of rounding; 1e-14 is T to about 1e-15.
        if (std::fabs(*hu) <= 1e-14)
            return 1 / u;
    }
    return std::nullopt;
}
