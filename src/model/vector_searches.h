#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cfloat>
#include <cstdint>

#include "model/eq_solver.h"
#include "model/powers.h"

// Root searches side by side, one in each lane of a vector of four or eight
// doubles: the searches of points that the sweep computes at once. A lane's
// pass is the operations of EqSolver::pass on that lane's values, so it gives
// the same bits, and one instruction serves every lane.
namespace EqSolver {

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

template <class Values>
class VectorSearches {
public:
    static constexpr int lanes = ExactPowers::lanesOf<Values>;
    using Bits = ExactPowers::BitsOf<Values>;

    long long passes(int lane) const { return static_cast<long long>(passCounts[lane]); }

    // Starts a search whose loop test holds in a free lane.
    void start(int lane, const Search& search)
    {
        Coeff2[lane] = search.Coeff2;
        Coeff1[lane] = search.Coeff1;
        Coeff0[lane] = search.Coeff0;
        Z0[lane] = search.Z0;
        Z[lane] = search.Z;
        passCounts[lane] = search.passes;
        searchingLanes |= 1u << lane;
    }

    // Where lane's search stands, ended or not; the lane is free again.
    Search take(int lane)
    {
        Search search{Coeff2[lane], Coeff1[lane], Coeff0[lane], Z0[lane], Z[lane]};
        search.passes = static_cast<int>(passCounts[lane]);
        search.searching = (searchingLanes >> lane & 1) != 0;
        if (!search.searching)
            search.failure = failureOf(Z[lane], Slope[lane], search.passes);
        free(lane);
        return search;
    }

    // One pass of every search under way. Returns the lanes whose search
    // ended with it, to be taken before the next pass moves them on.
    template <bool fusedMultiplyAdd>
    [[gnu::always_inline]] unsigned pass();

    // A pass in two halves, so that the passes of several vectors take their
    // powers together (passSideBySide): Z0 and Z0 ± Width/2, whose powers the
    // pass needs; then the rest of the pass from those powers.
    [[gnu::always_inline]] std::array<Values, 3> passPoints() const { return {Z, Z + Width / 2, Z - Width / 2}; }

    template <bool fusedMultiplyAdd>
    [[gnu::always_inline]] unsigned finishPass(const Values* at, const ExactPowers::SquaresAndCubes<Values>* powers)
    {
        const Values Z0now = at[0];
        const Values Value0 = cubicFrom(powers[0].square, powers[0].cube, Z0now, Coeff2, Coeff1, Coeff0);
        const Values Valuemax = cubicFrom(powers[1].square, powers[1].cube, at[1], Coeff2, Coeff1, Coeff0);
        const Values Valuemin = cubicFrom(powers[2].square, powers[2].cube, at[2], Coeff2, Coeff1, Coeff0);
        Slope = slopeFrom(Valuemax, Valuemin);
        const Values Znext = newtonStep(Z0now, Value0, Slope);
        Z0 = Z0now;
        Z = Znext;
        passCounts += 1;
        using ExactPowers::Compare;
        using ExactPowers::lanesWhere;
        const auto carryOn = lanesWhere<Compare::lessOrEqual>(magnitude(Znext), DBL_MAX)
            & lanesWhere<Compare::lessOrEqual>(passCounts, static_cast<double>(passLimit))
            & lanesWhere<Compare::greater>(magnitude(Z0now - Znext), Flag);
        // No branch on the lanes that ended: which ones do is as good as
        // random, and a branch would be mispredicted about every other
        // pass, each time only once the pass's divisions are done. Their
        // failures are decided when they are taken.
        const unsigned ended = searchingLanes & ~ExactPowers::laneMask<fusedMultiplyAdd>(carryOn);
        searchingLanes &= ~ended;
        return ended;
    }

private:
    [[gnu::always_inline]] static Values magnitude(Values x)
    {
        constexpr std::int64_t magnitudeMask = ~(std::int64_t{1} << 63);
        return reinterpret_cast<Values>(reinterpret_cast<Bits>(x) & magnitudeMask);
    }

    // A free lane holds the cubic Z³ − 27/8 at its root 1.5, where each pass
    // leaves it: its values stay ordinary numbers, and nothing reads them.
    void free(int lane)
    {
        Coeff2[lane] = 0;
        Coeff1[lane] = 0;
        Coeff0[lane] = -3.375;
        Z0[lane] = 1.5;
        Z[lane] = 1.5;
        searchingLanes &= ~(1u << lane);
    }

    Values Coeff2 = Values{}, Coeff1 = Values{}, Coeff0 = Values{} - 3.375;
    Values Z0 = Values{} + 1.5, Z = Values{} + 1.5;
    // Of the last pass, for the failure of a search that ended with it.
    Values Slope = Values{};
    // Counted in doubles, exact to 2^53: integer vectors of four would need
    // AVX2.
    Values passCounts = Values{};
    unsigned searchingLanes = 0;
};

using FourSearches = VectorSearches<ExactPowers::Four>;
using EightSearches = VectorSearches<ExactPowers::Eight>;

// One pass of the searches of every vector, their powers taken together:
// one test of all their lanes decides whether pow is needed at all, one
// branch that the processor mispredicts far less often than one for each
// vector. A free lane's powers (of 1.5 and 1.5 ± Width/2) never need pow, so
// every lane of every vector is tested. Bit L·g + lane of the result for a
// search of searches[g] that ended, L lanes to a vector.
template <bool fusedMultiplyAdd, std::size_t Groups, class Values>
[[gnu::always_inline]] inline unsigned passSideBySide(VectorSearches<Values>* searches)
{
    constexpr int lanes = VectorSearches<Values>::lanes;
    std::array<Values, 3 * Groups> at;
    for (std::size_t g = 0; g < Groups; ++g) {
        const std::array<Values, 3> points = searches[g].passPoints();
        std::copy(points.begin(), points.end(), at.begin() + 3 * g);
    }
    const auto powers = ExactPowers::squaresAndCubes<fusedMultiplyAdd>(at, (1u << lanes) - 1);
    unsigned ended = 0;
    for (std::size_t g = 0; g < Groups; ++g)
        ended |= searches[g].template finishPass<fusedMultiplyAdd>(&at[3 * g], &powers[3 * g]) << (lanes * g);
    return ended;
}

template <class Values>
template <bool fusedMultiplyAdd>
[[gnu::always_inline]] inline unsigned VectorSearches<Values>::pass()
{
    return passSideBySide<fusedMultiplyAdd, 1>(this);
}

#pragma GCC diagnostic pop

}
