#pragma once

#include <array>
#include <bit>
#include <cfloat>
#include <cstdint>

#include "model/eq_solver.h"
#include "model/powers.h"

// Four root searches side by side, one in each lane of the vectors: the
// searches of four points that the sweep computes at once. A lane's pass is
// the operations of EqSolver::pass on that lane's values, so it gives the
// same bits, and one instruction serves the four.
namespace EqSolver {

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

class FourSearches {
public:
    using Four = ExactPowers::Four;
    using FourBits = ExactPowers::FourBits;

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
        search.failure = failures[lane];
        search.searching = (searchingLanes >> lane & 1) != 0;
        free(lane);
        return search;
    }

    // One pass of every search under way. Returns the lanes whose search
    // ended with it.
    template <bool fusedMultiplyAdd>
    [[gnu::always_inline]] unsigned pass()
    {
        const Four Z0now = Z;
        const Four Zmax = Z0now + Width / 2;
        const Four Zmin = Z0now - Width / 2;
        const auto [at0, atmax, atmin]
            = ExactPowers::squaresAndCubes<fusedMultiplyAdd>(std::array{Z0now, Zmax, Zmin}, searchingLanes);
        const Four Value0 = cubicFrom(at0.square, at0.cube, Z0now, Coeff2, Coeff1, Coeff0);
        const Four Valuemax = cubicFrom(atmax.square, atmax.cube, Zmax, Coeff2, Coeff1, Coeff0);
        const Four Valuemin = cubicFrom(atmin.square, atmin.cube, Zmin, Coeff2, Coeff1, Coeff0);
        const Four Slope = slopeFrom(Valuemax, Valuemin);
        const Four Znext = newtonStep(Z0now, Value0, Slope);
        Z0 = Z0now;
        Z = Znext;
        passCounts += 1;
        const FourBits finite = magnitude(Znext) <= DBL_MAX;
        const FourBits carryOn = finite & (passCounts <= passLimit) & (magnitude(Z0now - Znext) > Flag);
        const unsigned ended = searchingLanes & ~ExactPowers::laneMask<fusedMultiplyAdd>(carryOn);
        if (ended != 0) [[unlikely]]
            end(ended, Slope);
        return ended;
    }

private:
    [[gnu::always_inline]] static Four magnitude(Four x)
    {
        constexpr std::int64_t magnitudeMask = ~(std::int64_t{1} << 63);
        return reinterpret_cast<Four>(reinterpret_cast<FourBits>(x) & magnitudeMask);
    }

    // The failure of each search that ended, decided as pass() decides it.
    // Slope by reference, as takeByPow takes its vectors.
    [[gnu::noinline]] void end(unsigned ended, const Four& Slope)
    {
        for (unsigned lanes = ended; lanes != 0; lanes &= lanes - 1) {
            const int lane = std::countr_zero(lanes);
            if (!std::isfinite(Z[lane]))
                failures[lane] = Slope[lane] == 0 ? FailReason::RootFinderZeroSlope : FailReason::RootFinderNonFinite;
            else if (passCounts[lane] > passLimit)
                failures[lane] = FailReason::RootFinderPassLimit;
        }
        searchingLanes &= ~ended;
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
        failures[lane] = FailReason::None;
        searchingLanes &= ~(1u << lane);
    }

    Four Coeff2{0, 0, 0, 0}, Coeff1{0, 0, 0, 0}, Coeff0{-3.375, -3.375, -3.375, -3.375};
    Four Z0{1.5, 1.5, 1.5, 1.5}, Z{1.5, 1.5, 1.5, 1.5};
    // Counted in doubles, exact to 2^53: integer vectors would need AVX2.
    Four passCounts{0, 0, 0, 0};
    FailReason failures[4]{};
    unsigned searchingLanes = 0;
};

#pragma GCC diagnostic pop

}
