#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

// Squares and cubes that the model's formulas write as powers are exactly what
// the C library's pow(x, 2.0) and pow(x, 3.0) return, never x * x: the two
// differ in the last bit for about one value in 1,200, and one such bit can
// change an iteration's pass count and so a printed digit.
//
// Why the fast path returns pow's value: p = x * x is the correctly rounded
// square, and Dekker's two-product gives its rounding error e exactly
// (x² = p + e). glibc's pow is accurate to 0.52 ULP in round-to-nearest. When
// |e| < 0.45 ULP of p, every other double lies more than 0.55 ULP from x², so p
// is the only value pow may return. The cube carries x² · x in double-double:
// x³ = h + l, h = p · x rounded, l = its exact error plus e · x, with an error
// far below the margin. Near a rounding midpoint, at a power of two (whose ULP
// below is half as large) and outside a comfortable range of exponents, pow
// itself is called. Exactness needs the build's -ffp-contract=off: a fused
// multiply-add would spoil the two-product.
//
// Built with NORVANE_PLAIN_POW, pow is called for every power, so that the two
// builds can be compared bit for bit.

namespace ExactPowers {

struct TwoProduct {
    double product;  // a · b rounded
    double error;    // a · b − product, exactly
};

// The exact error of a product: by a fused multiply-add where the processor
// has one (the caller is compiled for it), otherwise by Dekker's product with
// Veltkamp's split of each factor into 26-bit halves. Both are exact while
// nothing overflows or underflows, so they give the same bits.
template <bool fusedMultiplyAdd = false>
inline TwoProduct twoProduct(double a, double b)
{
    const double p = a * b;
    if constexpr (fusedMultiplyAdd) {
        return {p, std::fma(a, b, -p)};
    } else {
        constexpr double splitter = 134217729.0;  // 2^27 + 1
        const double ca = splitter * a;
        const double aHigh = ca - (ca - a);
        const double aLow = a - aHigh;
        const double cb = splitter * b;
        const double bHigh = cb - (cb - b);
        const double bLow = b - bHigh;
        return {p, ((aHigh * bHigh - p) + aHigh * bLow + aLow * bHigh) + aLow * bLow};
    }
}

// Whether rounded is the only double that pow may return for rounded +
// residual: residual under 0.45 ULP, rounded no power of two, and its binary
// exponent well inside the normal range (from about 2^-820 to 2^780).
inline bool clearOfMidpoint(double rounded, double residual)
{
    const auto bits = std::bit_cast<std::uint64_t>(rounded);
    const std::uint64_t biasedExponent = (bits >> 52) & 0x7ff;
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    if (biasedExponent < 200 || biasedExponent > 1800 || fraction == 0)
        return false;
    const double ulp = std::bit_cast<double>((biasedExponent - 52) << 52);
    return std::fabs(residual) < 0.45 * ulp;
}

// The square that pow returns, from x's exact two-product with itself.
inline double squareFrom(double x, const TwoProduct& square)
{
    return clearOfMidpoint(square.product, square.error) ? square.product : std::pow(x, 2.0);
}

struct SquareAndCube {
    double square, cube;
};

template <bool fusedMultiplyAdd = false>
inline SquareAndCube squareAndCube(double x)
{
#ifdef NORVANE_PLAIN_POW
    return {std::pow(x, 2.0), std::pow(x, 3.0)};
#else
    const TwoProduct square = twoProduct<fusedMultiplyAdd>(x, x);
    const TwoProduct product = twoProduct<fusedMultiplyAdd>(square.product, x);
    // p · x alone may lie a whole ULP from x³; renormalising h + l gives the
    // correctly rounded cube and its residual.
    const double low = product.error + square.error * x;
    const double cube = product.product + low;
    const double cubeResidual = (product.product - cube) + low;
    return {squareFrom(x, square), clearOfMidpoint(cube, cubeResidual) ? cube : std::pow(x, 3.0)};
#endif
}

}

inline double squared(double x)
{
#ifdef NORVANE_PLAIN_POW
    return std::pow(x, 2.0);
#else
    return ExactPowers::squareFrom(x, ExactPowers::twoProduct(x, x));
#endif
}

inline double cubed(double x) { return ExactPowers::squareAndCube(x).cube; }
