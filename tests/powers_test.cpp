#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>

#include <gtest/gtest.h>

#include "model/eq_solver.h"
#include "model/powers.h"
#include "model/pure_component.h"

namespace {

// The C library's pow reached through a pointer the compiler cannot see
// through, so nothing here can be folded into a multiplication.
double (*volatile libraryPow)(double, double) = &::pow;

// A value of [lo, hi) whose square (or cube) by pow differs in the last bit
// from the product; about one value in 1,200 does for the square.
double valueWherePowAndProductDiffer(double exponent, double lo, double hi)
{
    std::mt19937_64 random(20261215);
    std::uniform_real_distribution<double> uniform(lo, hi);
    for (int i = 0; i < 1'000'000; ++i) {
        const double x = uniform(random);
        const double product = exponent == 2.0 ? x * x : x * x * x;
        if (libraryPow(x, exponent) != product)
            return x;
    }
    return NAN;
}

}

TEST(Powers, AreTheLibraryPowNotAProduct)
{
    for (double exponent : {2.0, 3.0}) {
        const double x = valueWherePowAndProductDiffer(exponent, 0.5, 2.0);
        ASSERT_FALSE(std::isnan(x));
        const double power = exponent == 2.0 ? squared(x) : cubed(x);
        EXPECT_EQ(power, libraryPow(x, exponent)) << "x = " << x << ", exponent " << exponent;
    }
}

TEST(Powers, ReachTheModelsFormulas)
{
    // The slope m(ω) takes ω² as a power: find an ω for which the product would
    // change the slope's last bit, and check the model takes the power.
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    for (int i = 0; i < 1'000'000; ++i) {
        const double w = uniform(random);
        const double withPow = (0.37464 + 1.54226 * w) - 0.26992 * libraryPow(w, 2.0);
        const double withProduct = (0.37464 + 1.54226 * w) - 0.26992 * (w * w);
        if (withPow != withProduct) {
            EXPECT_EQ(PureComponent::slope(w), withPow) << "w = " << w;
            return;
        }
    }
    FAIL() << "no acentric factor found whose slope depends on how ω² is taken";
}

// Three vectors of four or eight values, as the root finder takes the powers
// of searches side by side.
using Lanes = std::array<ExactPowers::Four, 3>;
using LanePowers = std::array<ExactPowers::SquaresAndCubes<ExactPowers::Four>, 3>;
using EightLanes = std::array<ExactPowers::Eight, 3>;
using EightLanePowers = std::array<ExactPowers::SquaresAndCubes<ExactPowers::Eight>, 3>;

// Their powers where the processor has fused multiply-add. Vectors by
// reference: by value, their passing would depend on whether the caller was
// compiled for AVX.
[[gnu::target("fma")]] void fusedLanes(const Lanes& x, LanePowers& powers)
{
    powers = ExactPowers::squaresAndCubes<true>(x, 0b1111);
}

// Vectors of eight, only where the processor has AVX-512. They are aligned
// to 64 bytes, and AddressSanitizer's frames for finding a use after return
// align to 32 only: this frame is left as the compiler lays it out, and the
// callers' vectors are on the heap.
[[gnu::target("avx512f,fma"), gnu::no_sanitize_address]] void eightLanes(const EightLanes& x,
                                                                         EightLanePowers& powers)
{
    powers = ExactPowers::squaresAndCubes<true>(x, 0xff);
}

// The same, fused multiply-add or not as the processor has it.
LanePowers lanesAsTheProcessorHas(const Lanes& x)
{
    LanePowers powers = ExactPowers::squaresAndCubes<false>(x, 0b1111);
    if (EqSolver::hasFusedMultiplyAdd())
        fusedLanes(x, powers);
    return powers;
}

// Residual of the rounded square in ULP of the square: exact by a fused
// multiply-add, to count how many values lie in a band near the midpoint.
double squareResidualUlp(double x)
{
    const double p = x * x;
    return std::fabs(std::fma(x, x, -p)) / (std::nextafter(p, INFINITY) - p);
}

TEST(Powers, FastPathsAgreeWithTheLibraryPowOnAHundredMillionValues)
{
    // Both signs, magnitudes from 1e-15 to 1e15 spread evenly in the exponent:
    // the model's compressibility factors, pressures and fractions, and cubes
    // on both sides of the 2^±48 within which the fast path decides. Each
    // value is taken by both paths, with fused multiply-add and without, one
    // value at a time and four or eight side by side as the root finder takes
    // them (those with fused multiply-add, and of eight, where the processor
    // has them).
    std::mt19937_64 random(20261216);
    std::uniform_real_distribution<double> decade(-15.0, 15.0);
    long long mismatches = 0, nearMidpoint = 0;
    double firstMismatch = 0;
    constexpr long long values = 100'000'000;
    const bool fusedMultiplyAdd = EqSolver::hasFusedMultiplyAdd();
    const bool eight = EqSolver::hasEightLanes();
    Lanes lanes{};
    lanes.fill(ExactPowers::Four{} + 1.5);
    const auto lanesOfEight = std::make_unique<EightLanes>();
    lanesOfEight->fill(ExactPowers::Eight{} + 1.5);
    const auto eightLanePowers = std::make_unique<EightLanePowers>();
    for (long long i = 0; i < values; ++i) {
        const double x = ((i & 1) ? -1.0 : 1.0) * std::pow(10.0, decade(random));
        const double square = libraryPow(x, 2.0);
        const double cube = libraryPow(x, 3.0);
        const auto dekker = ExactPowers::squareAndCube<false>(x);
        const auto fused = ExactPowers::squareAndCube<true>(x);
        // The twelve lanes hold this value and the eleven before it, so that
        // every value passes through every lane of every vector; the same
        // with 24 lanes.
        const std::size_t vector = static_cast<std::size_t>(i % 12) / 4;
        const int lane = static_cast<int>(i % 4);
        lanes[vector][lane] = x;
        const auto dekkerLanes = ExactPowers::squaresAndCubes<false>(lanes, 0b1111);
        auto fusedLanePowers = dekkerLanes;
        if (fusedMultiplyAdd)
            fusedLanes(lanes, fusedLanePowers);
        const std::size_t vectorOfEight = static_cast<std::size_t>(i % 24) / 8;
        const int laneOfEight = static_cast<int>(i % 8);
        (*lanesOfEight)[vectorOfEight][laneOfEight] = x;
        if (eight)
            eightLanes(*lanesOfEight, *eightLanePowers);
        if (dekker.square != square || dekker.cube != cube || fused.square != square || fused.cube != cube
            || squared(x) != square || dekkerLanes[vector].square[lane] != square || dekkerLanes[vector].cube[lane] != cube
            || fusedLanePowers[vector].square[lane] != square || fusedLanePowers[vector].cube[lane] != cube
            || (eight
                && ((*eightLanePowers)[vectorOfEight].square[laneOfEight] != square
                    || (*eightLanePowers)[vectorOfEight].cube[laneOfEight] != cube))) {
            if (mismatches++ == 0)
                firstMismatch = x;
        }
        // Residuals from 0.45 ULP up to the limit: the closest to the midpoint
        // that the fast path decides by itself.
        const double residual = squareResidualUlp(x);
        nearMidpoint += residual >= 0.45 && residual < ExactPowers::residualLimitUlp;
    }
    EXPECT_EQ(mismatches, 0) << "first at x = " << firstMismatch;
    // About 7 % of squares have a residual in that band.
    EXPECT_GT(nearMidpoint, values / 20);
}

TEST(Powers, EdgesOfTheFastPathFallBackToPow)
{
    // Powers of two, zeros, the ends of the double range, non-finite values,
    // and squares and cubes on both sides of 2^±128 and 2^±48: where the fast path does
    // not decide by itself, or stops deciding.
    for (double x : {0.0, -0.0, 1.0, -1.0, 2.0, 0.5, 1024.0, 1e-160, -1e-160, 1e200, 5e-324,
                     1.7976931348623157e308, double(INFINITY), double(-INFINITY), std::ldexp(1.9, 63),
                     std::ldexp(1.1, 64), std::ldexp(1.9, -65), std::ldexp(1.1, -64), std::ldexp(1.2, 42),
                     std::ldexp(1.3, 42), std::ldexp(1.2, -43), std::ldexp(1.3, -43),
                     std::nextafter(std::ldexp(1.0, 64), 0.0), std::nextafter(std::ldexp(1.0, -64), 1.0),
                     std::ldexp(1.9, 23), std::ldexp(1.1, 24), std::ldexp(1.9, -25), std::ldexp(1.1, -24),
                     std::ldexp(1.3, 15), std::ldexp(1.1, 16), std::ldexp(1.2, -17), std::ldexp(1.3, -16),
                     std::nextafter(std::ldexp(1.0, 24), 0.0), std::nextafter(std::ldexp(1.0, -24), 1.0)}) {
        for (const auto powers : {ExactPowers::squareAndCube<false>(x), ExactPowers::squareAndCube<true>(x)}) {
            EXPECT_EQ(std::bit_cast<std::uint64_t>(powers.square), std::bit_cast<std::uint64_t>(libraryPow(x, 2.0))) << x;
            EXPECT_EQ(std::bit_cast<std::uint64_t>(powers.cube), std::bit_cast<std::uint64_t>(libraryPow(x, 3.0))) << x;
        }
        // In the second lane of the middle vector, beside values the fast
        // path decides.
        const Lanes four{ExactPowers::Four{0.6, 0.8, 1.1, 1.2}, ExactPowers::Four{0.7, x, 1.3, 0.9},
                         ExactPowers::Four{1.4, 1.6, 1.7, 1.8}};
        for (const auto& powers : {ExactPowers::squaresAndCubes<false>(four, 0b1111), lanesAsTheProcessorHas(four)}) {
            EXPECT_EQ(std::bit_cast<std::uint64_t>(powers[1].square[1]),
                      std::bit_cast<std::uint64_t>(libraryPow(x, 2.0)))
                << x;
            EXPECT_EQ(std::bit_cast<std::uint64_t>(powers[1].cube[1]), std::bit_cast<std::uint64_t>(libraryPow(x, 3.0)))
                << x;
        }
        if (EqSolver::hasEightLanes()) {
            // In the sixth lane of the middle vector of eight.
            const auto withX = std::make_unique<EightLanes>();
            withX->fill(ExactPowers::Eight{0.6, 0.8, 1.1, 1.2, 1.3, 0.7, 1.4, 1.6});
            (*withX)[1][5] = x;
            const auto powers = std::make_unique<EightLanePowers>();
            eightLanes(*withX, *powers);
            EXPECT_EQ(std::bit_cast<std::uint64_t>((*powers)[1].square[5]),
                      std::bit_cast<std::uint64_t>(libraryPow(x, 2.0)))
                << x;
            EXPECT_EQ(std::bit_cast<std::uint64_t>((*powers)[1].cube[5]), std::bit_cast<std::uint64_t>(libraryPow(x, 3.0)))
                << x;
        }
    }
    EXPECT_TRUE(std::isnan(ExactPowers::squareAndCube(NAN).cube));
}
