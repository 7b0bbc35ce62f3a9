#include <cmath>
#include <random>

#include <gtest/gtest.h>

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
