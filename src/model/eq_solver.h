#pragma once

#include <array>
#include <cmath>

#include "model/calc_state.h"
#include "model/powers.h"

// Newton's method with a central-difference slope on the cubic whose
// coefficients are in the state, started from s.Ztemp. The start value alone
// decides which root is found: 0.0001 climbs onto the smallest (liquid-like),
// 10000 comes down onto the largest (vapour-like).
namespace EqSolver {
inline constexpr double Width = 0.0001;  // central-difference width
inline constexpr double Flag = 1e-06;    // step tolerance
inline constexpr int passLimit = 1000;

// The root reached, or on failure the last value; a failure raises ErrorFlag.
double solver(CalcState& s);

// One search under way: what carries from one pass to the next. solver() runs
// one search to its end; the sweep runs the searches of several points side by
// side, a pass of each in turn.
struct Search {
    double Coeff2 = 0, Coeff1 = 0, Coeff0 = 0;
    double Z0 = 1;  // the value at the start of the last pass
    double Z = 0;   // the current value
    int passes = 0;
    FailReason failure = FailReason::None;
    // The loop test, made before every pass, the first included: no failure,
    // and the last step still larger than the tolerance.
    bool searching = false;
};

[[gnu::always_inline]] inline bool loopTest(const Search& search)
{
    return search.failure == FailReason::None && std::fabs(search.Z0 - search.Z) > Flag;
}

// A search of the state's cubic from s.Ztemp.
inline Search startSearch(const CalcState& s)
{
    Search search{s.Coeff2, s.Coeff1, s.Coeff0, 1, s.Ztemp};
    search.searching = loopTest(search);
    return search;
}

// The cubic at Z from Z's square and cube, term by term and summed left to
// right, not by Horner's scheme: the order fixes the last bit. For one value
// or, lane by lane, for vectors.
template <class Value, class Coefficient>
[[gnu::always_inline]] inline Value cubicFrom(Value square, Value cube, Value Z, Coefficient Coeff2,
                                              Coefficient Coeff1, Coefficient Coeff0)
{
    return ((cube + Coeff2 * square) + Coeff1 * Z) + Coeff0;
}

// The central-difference slope from the cubic at Z0 ± Width/2.
template <class Value>
[[gnu::always_inline]] inline Value slopeFrom(Value Valuemax, Value Valuemin)
{
    return (Valuemax - Valuemin) / Width;
}

// Newton's step from Z0, with the cubic's value and slope there.
template <class Value>
[[gnu::always_inline]] inline Value newtonStep(Value Z0, Value Value0, Value Slope)
{
    return Z0 - Value0 / Slope;
}

// Why a search that has ended failed, from its last pass: its value, its
// slope there and the passes made; None when it settled.
[[gnu::always_inline]] inline FailReason failureOf(double Z, double Slope, int passes)
{
    // A NaN would end the loop as if it had settled; it is a failure.
    if (!std::isfinite(Z))
        return Slope == 0 ? FailReason::RootFinderZeroSlope : FailReason::RootFinderNonFinite;
    // The pass that goes past the limit fails even when its step met the
    // tolerance.
    if (passes > passLimit)
        return FailReason::RootFinderPassLimit;
    return FailReason::None;
}

struct PassValues {
    double Value0, Valuemax, Valuemin;
};

// The cubic at Z0 and at Z0 ± Width/2, side by side: the same operations in
// three lanes of a vector, so the same bits, for a third of the instructions.
template <bool fusedMultiplyAdd>
[[gnu::always_inline]] inline PassValues passValues(const Search& search, double Z0)
{
    const ExactPowers::Four Z{Z0, Z0 + Width / 2, Z0 - Width / 2, 0};
    const auto [powers] = ExactPowers::squaresAndCubes<fusedMultiplyAdd>(std::array{Z}, 0b0111);
    const ExactPowers::Four values
        = cubicFrom(powers.square, powers.cube, Z, search.Coeff2, search.Coeff1, search.Coeff0);
    return {values[0], values[1], values[2]};
}

// One Newton step, which also makes the loop test for the next. Compiled for processors with fused multiply-add when
// fusedMultiplyAdd is true (the exact error of a product in one instruction);
// the bits are the same either way.
template <bool fusedMultiplyAdd>
[[gnu::always_inline]] inline void pass(Search& search)
{
    const double Z0 = search.Z;
    search.Z0 = Z0;
    const auto [Value0, Valuemax, Valuemin] = passValues<fusedMultiplyAdd>(search, Z0);
    const double Slope = slopeFrom(Valuemax, Valuemin);
    const double Z = newtonStep(Z0, Value0, Slope);
    search.Z = Z;
    ++search.passes;
    search.failure = failureOf(Z, Slope, search.passes);
    search.searching = loopTest(search);
}

// What a finished search leaves in the state: its failure and its passes. The
// root, or the last value on failure.
inline double finishSearch(CalcState& s, const Search& search)
{
    if (search.failure != FailReason::None)
        fail(s, search.failure);
    s.solverPasses += search.passes;
    return search.Z;
}

// Whether the processor has fused multiply-add, asked once.
bool hasFusedMultiplyAdd();
// Whether it has AVX-512 and fused multiply-add, for searches eight to a
// vector; asked once.
bool hasEightLanes();
}
