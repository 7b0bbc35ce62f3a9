// Root searches side by side in the lanes of vectors of four or eight must end
// exactly as each search ends alone: the same root to the last bit, the same
// passes, the same failure.
#include <bit>
#include <cstdint>
#include <deque>
#include <random>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "model/calc_state.h"
#include "model/eq_solver.h"
#include "model/vector_searches.h"

namespace {

struct Ending {
    double Z;
    int passes;
    FailReason failure;
};

// The cubic's coefficients in the state, from A and B as the model forms them.
CalcState cubic(double A, double B, double start)
{
    CalcState s;
    s.Coeff2 = B - 1;
    s.Coeff1 = (A - 2 * B) - 3 * (B * B);
    s.Coeff0 = (B * B * B + B * B) - A * B;
    s.Ztemp = start;
    return s;
}

Ending alone(CalcState s)
{
    const double Z = EqSolver::solver(s);
    return {Z, static_cast<int>(s.solverPasses), s.ErrorReason};
}

// Runs every search through the lanes of a vector as the sweep's threads do: a
// lane whose search ends takes the next at once, so the lanes run out of step.
// Always inlined, so that with fused multiply-add or AVX-512 it is compiled
// for them.
template <bool fusedMultiplyAdd, class Searches = EqSolver::FourSearches>
[[gnu::always_inline]] inline std::vector<Ending> sideBySide(const std::vector<CalcState>& states)
{
    std::vector<Ending> endings(states.size());
    std::deque<std::size_t> queue;
    for (std::size_t i = 0; i < states.size(); ++i)
        queue.push_back(i);
    Searches vector;
    std::size_t inLane[Searches::lanes];
    unsigned busy = 0;
    const auto record = [&](std::size_t i, const EqSolver::Search& search) {
        endings[i] = {search.Z, search.passes, search.failure};
    };
    const auto fill = [&](int lane) {
        while (!queue.empty()) {
            const std::size_t i = queue.front();
            queue.pop_front();
            const EqSolver::Search search = EqSolver::startSearch(states[i]);
            if (!search.searching) {
                record(i, search);
                continue;
            }
            vector.start(lane, search);
            inLane[lane] = i;
            busy |= 1u << lane;
            return;
        }
    };
    for (int lane = 0; lane < Searches::lanes; ++lane)
        fill(lane);
    while (busy != 0) {
        for (unsigned ended = vector.template pass<fusedMultiplyAdd>(); ended != 0; ended &= ended - 1) {
            const int lane = std::countr_zero(ended);
            record(inLane[lane], vector.take(lane));
            busy &= ~(1u << lane);
            fill(lane);
        }
    }
    return endings;
}

[[gnu::target("fma")]] std::vector<Ending> sideBySideFused(const std::vector<CalcState>& states)
{
    return sideBySide<true>(states);
}

// Vectors of eight are aligned to 64 bytes, and AddressSanitizer's frames for
// finding a use after return align to 32 only: this frame is left as the
// compiler lays it out.
[[gnu::target("avx512f,fma"), gnu::no_sanitize_address]] std::vector<Ending>
sideBySideInEight(const std::vector<CalcState>& states)
{
    return sideBySide<true, EqSolver::EightSearches>(states);
}

void expectSame(const std::vector<CalcState>& states, const std::vector<Ending>& endings, const char* path)
{
    for (std::size_t i = 0; i < states.size(); ++i) {
        const Ending expected = alone(states[i]);
        EXPECT_EQ(std::bit_cast<std::uint64_t>(endings[i].Z), std::bit_cast<std::uint64_t>(expected.Z))
            << path << ", search " << i << ": " << endings[i].Z << " for " << expected.Z;
        EXPECT_EQ(endings[i].passes, expected.passes) << path << ", search " << i;
        EXPECT_EQ(endings[i].failure, expected.failure) << path << ", search " << i;
    }
}

}

TEST(VectorSearches, EndAsEachSearchEndsAlone)
{
    // Liquid and vapour searches over the model's range of A and B, some of
    // whose powers only pow decides, with the three failures in their midst:
    // Z³ − 2Z + 2 from 0, which Newton's method circles between 0 and 1
    // until the pass limit; a start so large that Z ± Width/2 is Z (zero
    // slope); one whose cube overflows (not finite).
    std::mt19937_64 random(16);
    std::uniform_real_distribution<double> A(0.0, 8.0), B(0.0, 0.4);
    std::vector<CalcState> states;
    const auto addModelSearches = [&] {
        for (int i = 0; i < 1500; ++i)
            states.push_back(cubic(A(random), B(random), i % 2 ? 10000 : 0.0001));
    };
    addModelSearches();
    const std::pair<double, FailReason> failures[] = {{0.0, FailReason::RootFinderPassLimit},
                                                      {1e13, FailReason::RootFinderZeroSlope},
                                                      {1e200, FailReason::RootFinderNonFinite}};
    for (const auto& [start, failure] : failures) {
        CalcState circling;
        circling.Coeff2 = 0;
        circling.Coeff1 = -2;
        circling.Coeff0 = 2;
        circling.Ztemp = start;
        EXPECT_EQ(alone(circling).failure, failure) << "from " << start;
        states.push_back(circling);
    }
    addModelSearches();

    expectSame(states, sideBySide<false>(states), "without fused multiply-add");
    if (EqSolver::hasFusedMultiplyAdd())
        expectSame(states, sideBySideFused(states), "with fused multiply-add");
    if (EqSolver::hasEightLanes())
        expectSame(states, sideBySideInEight(states), "eight to a vector");
}
