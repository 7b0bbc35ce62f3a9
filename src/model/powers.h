#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <immintrin.h>
#include <type_traits>

// Squares and cubes that the model's formulas write as powers are exactly what
// the C library's pow(x, 2.0) and pow(x, 3.0) return, never x * x: the two
// differ in the last bit for about one value in 1,200, and one such bit can
// change an iteration's pass count and so a printed digit.
//
// Why the fast path returns pow's value. p = x * x is the correctly rounded
// square, and Dekker's two-product gives its rounding error e exactly
// (x² = p + e). glibc's pow (2.28 and later, e_pow.c) states its worst case as
// ulperr_exp + 1024·ln2·relerr_log·2^53 ULP, with ulperr_exp = 0.509 ULP
// (0.511 without fused multiply-add) and relerr_log = 1.3·2^-68 (1.5·2^-68
// without). Of ulperr_exp, 0.5 is the final rounding; the rest is the error of
// the value pow rounds. The second term is the error of log(x) carried through
// y·log(x), whose size is the logarithm of the result: 1024·ln2 bounds it over
// the whole double range, 48·ln2 for results within 2^±48, which hold every
// power the root finder takes (compressibility factors from 10^-4 to 10^4).
// There the value pow rounds lies within
// δ ≤ 0.011 + 48·ln2·1.5·2^-68·2^53 < 0.01253 ULP of x^n, and within
// δ ≤ 0.009 + 48·ln2·1.3·2^-68·2^53 < 0.01033 ULP for the pow built for fused
// multiply-add, which glibc picks where the processor has FMA and AVX2. When
// |e| < 0.486 ULP of p (0.489 ULP with that pow), that value lies within
// 0.49853 ULP (0.49933 ULP) of p, so it rounds to p and to nothing else. p
// must be no power of two (the ULP below one is half as large). The cube
// carries x² · x in double-double: x³ = h + l, h = p · x rounded, l = its
// exact error plus e · x, then h + l is renormalised; its error, some 2^-53
// ULP, is far below the margin of 0.0014 ULP (0.00067 ULP). Everything else,
// residuals at the limit and beyond included, is pow's own call. Exactness
// needs the build's -ffp-contract=off: a fused multiply-add would spoil the
// two-product.
//
// Built with NORVANE_PLAIN_POW, pow is called for every power, so that the two
// builds can be compared bit for bit.

namespace ExactPowers {

// Two, four or eight values side by side, each lane computed by the same
// operations as one value alone, so with the same bits: the root finder takes
// the powers of the three points of a pass at once, and the sweep the passes
// of many points. Only ever inlined, so a vector never crosses a call whose
// ABI would depend on the processor.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"
using Pair = double __attribute__((vector_size(16)));
using PairBits = std::int64_t __attribute__((vector_size(16)));
using Four = double __attribute__((vector_size(32)));
using FourBits = std::int64_t __attribute__((vector_size(32)));
using Eight = double __attribute__((vector_size(64)));
using EightBits = std::int64_t __attribute__((vector_size(64)));

template <class Values>
inline constexpr int lanesOf = sizeof(Values) / sizeof(double);

// The integer vector of the same lanes.
template <class Values>
using BitsOf = std::conditional_t<lanesOf<Values> == 2, PairBits,
                                  std::conditional_t<lanesOf<Values> == 4, FourBits, EightBits>>;

// A test of every lane: an integer vector, all ones in each lane where the
// test holds; for eight lanes AVX-512's mask of eight bits, since GCC 12
// compiles a comparison whose result is a vector of eight lanes one lane at a
// time.
template <class Values>
using TestOf = std::conditional_t<lanesOf<Values> == 8, __mmask8, BitsOf<Values>>;

template <class Values>
[[gnu::always_inline]] inline TestOf<Values> allLanes()
{
    return static_cast<TestOf<Values>>(~TestOf<Values>{});
}

template <class Values>
[[gnu::always_inline]] inline Values splat(double x)
{
    return Values{} + x;
}

// The comparisons that the tests make, with C's own predicates: ordered
// (false with a NaN) except "not equal".
enum class Compare { less = _CMP_LT_OS, lessOrEqual = _CMP_LE_OS, greater = _CMP_GT_OS, notEqual = _CMP_NEQ_UQ };

template <Compare how>
[[gnu::target("avx512f")]] inline __mmask8 compareEight(Eight a, Eight b)
{
    return _mm512_cmp_pd_mask(a, b, static_cast<int>(how));
}

template <Compare how, class Values>
[[gnu::always_inline]] inline TestOf<Values> lanesWhere(Values a, Values b)
{
    if constexpr (lanesOf<Values> == 8)
        return compareEight<how>(a, b);
    else if constexpr (how == Compare::less)
        return a < b;
    else if constexpr (how == Compare::lessOrEqual)
        return a <= b;
    else if constexpr (how == Compare::greater)
        return a > b;
    else
        return a != b;
}

template <Compare how, class Values>
[[gnu::always_inline]] inline TestOf<Values> lanesWhere(Values a, double b)
{
    return lanesWhere<how>(a, splat<Values>(b));
}

template <class Value>
struct TwoProduct {
    Value product;  // a · b rounded
    Value error;    // a · b − product, exactly
};

// a · b − p rounded once.
[[gnu::always_inline]] inline double fusedMultiplySubtract(double a, double b, double p) { return std::fma(a, b, -p); }
// Only ever reached from code compiled for fused multiply-add, where it is
// inlined: written lane by lane, GCC would not always make it one
// instruction.
[[gnu::target("fma")]] inline Four fusedMultiplySubtract(Four a, Four b, Four p) { return _mm256_fmsub_pd(a, b, p); }
[[gnu::target("avx512f")]] inline Eight fusedMultiplySubtract(Eight a, Eight b, Eight p)
{
    return _mm512_fmsub_pd(a, b, p);
}

// The exact error of a product: by a fused multiply-add where the processor
// has one (the caller is compiled for it), otherwise by Dekker's product with
// Veltkamp's split of each factor into 26-bit halves. Both are exact while
// nothing overflows or underflows, so they give the same bits. Always inlined:
// called, GCC would take the library's fma instead of the instruction.
template <bool fusedMultiplyAdd = false, class Value = double>
[[gnu::always_inline]] inline TwoProduct<Value> twoProduct(Value a, Value b)
{
    const Value p = a * b;
    if constexpr (fusedMultiplyAdd) {
        return {p, fusedMultiplySubtract(a, b, p)};
    } else {
        constexpr double splitter = 134217729.0;  // 2^27 + 1
        const Value ca = splitter * a;
        const Value aHigh = ca - (ca - a);
        const Value aLow = a - aHigh;
        const Value cb = splitter * b;
        const Value bHigh = cb - (cb - b);
        const Value bLow = b - bHigh;
        return {p, ((aHigh * bHigh - p) + aHigh * bLow + aLow * bHigh) + aLow * bLow};
    }
}

// Binary exponents of the results that the fast path decides by itself: within
// 2^±48, where the bound above holds.
inline constexpr int windowExponent = 48;
inline constexpr std::uint64_t lowestBiasedExponent = 1023 - windowExponent;
inline constexpr std::uint64_t highestBiasedExponent = 1023 + windowExponent - 1;
// Whether glibc's pow is the one built for fused multiply-add: glibc picks it
// where the processor has both FMA and AVX2, unless GLIBC_TUNABLES takes
// processor features away from glibc (glibc.cpu.hwcaps), when it may pick
// another: then the limit for any pow. Asked before main() runs, so the
// processor's features are read first.
inline bool libraryPowHasFusedMultiplyAdd()
{
    __builtin_cpu_init();
    const char* tunables = std::getenv("GLIBC_TUNABLES");
    return __builtin_cpu_supports("fma") && __builtin_cpu_supports("avx2")
        && !(tunables && std::strstr(tunables, "glibc.cpu"));
}

// Largest residual, in ULP of the rounded result, that pow cannot round away.
// Read before it is set, it would be 0, and pow would decide every power.
inline const double residualLimitUlp = libraryPowHasFusedMultiplyAdd() ? 0.489 : 0.486;

// Whether rounded is the only double that pow may return for rounded +
// residual. Written for few instructions: it runs six times in every pass of
// the root finder.
[[gnu::always_inline]] inline bool clearOfMidpoint(double rounded, double residual)
{
    constexpr std::uint64_t exponentMask = std::uint64_t{0x7ff} << 52;
    constexpr std::uint64_t fractionMask = (std::uint64_t{1} << 52) - 1;
    const auto bits = std::bit_cast<std::uint64_t>(rounded);
    const std::uint64_t exponentField = bits & exponentMask;
    // One unsigned comparison for both ends of the window.
    if (exponentField - (lowestBiasedExponent << 52) > ((highestBiasedExponent - lowestBiasedExponent) << 52)
        || (bits & fractionMask) == 0)
        return false;
    // The ULP is 2^-52 of the power of two below rounded; both products are
    // exact.
    const double binade = std::bit_cast<double>(exponentField);
    return std::fabs(residual) < binade * (residualLimitUlp * 0x1p-52);
}

// The test of clearOfMidpoint lane by lane, without a branch: all ones in
// each lane that is clear. 2^E is the binade's power of two; a power of two
// itself equals its binade.
template <class Values>
[[gnu::always_inline]] inline TestOf<Values> clearLanes(Values values, Values residuals)
{
#ifdef NORVANE_PLAIN_POW
    // Built to compare against pow everywhere: no lane is ever clear.
    return TestOf<Values>{};
#endif
    using Bits = BitsOf<Values>;
    constexpr std::int64_t exponentMask = std::int64_t{0x7ff} << 52;
    constexpr std::int64_t magnitudeMask = ~(std::int64_t{1} << 63);
    const auto binade = reinterpret_cast<Values>(reinterpret_cast<Bits>(values) & exponentMask);
    const auto magnitude = reinterpret_cast<Values>(reinterpret_cast<Bits>(values) & magnitudeMask);
    const auto residualMagnitude = reinterpret_cast<Values>(reinterpret_cast<Bits>(residuals) & magnitudeMask);
    constexpr double lowestBinade = std::bit_cast<double>(lowestBiasedExponent << 52);
    constexpr double highestBinade = std::bit_cast<double>(highestBiasedExponent << 52);
    return lanesWhere<Compare::lessOrEqual>(splat<Values>(lowestBinade), binade)
        & lanesWhere<Compare::lessOrEqual>(binade, highestBinade) & lanesWhere<Compare::notEqual>(magnitude, binade)
        & lanesWhere<Compare::less>(residualMagnitude, binade * (residualLimitUlp * 0x1p-52));
}

// Whether both lanes of a test are clear: one branch instead of two.
[[gnu::always_inline]] inline bool bothLanes(PairBits clear)
{
    return __builtin_ia32_movmskpd(reinterpret_cast<Pair>(clear)) == 0b11;
}

// The same tests for a square and a cube at once, as a pair of doubles: one
// branch instead of four where the processor runs this most.
[[gnu::always_inline]] inline bool bothClearOfMidpoint(double square, double squareResidual, double cube,
                                                       double cubeResidual)
{
    return bothLanes(clearLanes(Pair{square, cube}, Pair{squareResidual, cubeResidual}));
}

// The square that pow returns, from x's exact two-product with itself.
[[gnu::always_inline]] inline double squareFrom(double x, const TwoProduct<double>& square)
{
    return clearOfMidpoint(square.product, square.error) ? square.product : std::pow(x, 2.0);
}

// The rounded square and cube with their exact residuals. p · x alone may lie
// a whole ULP from x³; renormalising h + l gives the correctly rounded cube
// and its residual.
template <class Value>
struct RoundedPowers {
    TwoProduct<Value> square;
    Value cube, cubeResidual;
};

template <bool fusedMultiplyAdd, class Value>
[[gnu::always_inline]] inline RoundedPowers<Value> roundedPowers(Value x)
{
    const TwoProduct<Value> square = twoProduct<fusedMultiplyAdd>(x, x);
    const TwoProduct<Value> product = twoProduct<fusedMultiplyAdd>(square.product, x);
    const Value low = product.error + square.error * x;
    const Value cube = product.product + low;
    return {square, cube, (product.product - cube) + low};
}

struct SquareAndCube {
    double square, cube;
};

template <bool fusedMultiplyAdd = false>
[[gnu::always_inline]] inline SquareAndCube squareAndCube(double x)
{
#ifdef NORVANE_PLAIN_POW
    return {std::pow(x, 2.0), std::pow(x, 3.0)};
#else
    const RoundedPowers<double> powers = roundedPowers<fusedMultiplyAdd>(x);
    if (bothClearOfMidpoint(powers.square.product, powers.square.error, powers.cube, powers.cubeResidual)) [[likely]]
        return {powers.square.product, powers.cube};
    return {squareFrom(x, powers.square),
            clearOfMidpoint(powers.cube, powers.cubeResidual) ? powers.cube : std::pow(x, 3.0)};
#endif
}

// Bit i set where lane i of a test is clear. One instruction in code
// compiled for fused multiply-add, which has AVX, or for AVX-512; two halves
// otherwise.
[[gnu::target("avx")]] inline unsigned laneMaskAvx(FourBits clear)
{
    return static_cast<unsigned>(_mm256_movemask_pd(reinterpret_cast<__m256d>(clear)));
}

template <bool fusedMultiplyAdd>
[[gnu::always_inline]] inline unsigned laneMask(__mmask8 clear)
{
    return clear;
}

template <bool fusedMultiplyAdd>
[[gnu::always_inline]] inline unsigned laneMask(FourBits clear)
{
    if constexpr (fusedMultiplyAdd)
        return laneMaskAvx(clear);
    return static_cast<unsigned>(
        __builtin_ia32_movmskpd(reinterpret_cast<Pair>(__builtin_shufflevector(clear, clear, 0, 1)))
        | __builtin_ia32_movmskpd(reinterpret_cast<Pair>(__builtin_shufflevector(clear, clear, 2, 3))) << 2);
}

// The squares and cubes of the lanes of a vector, what pow returns for each.
template <class Values>
struct SquaresAndCubes {
    Values square, cube;
};

// pow's own call for each power that is not clear: bit L·(i − first) + lane
// of squareUnclear or cubeUnclear for that lane of x[i], L lanes to a vector. Out of line: it is
// rare, and on the common path the vectors stay in registers. No vector
// arithmetic, and the vectors go by reference: by value, their passing would
// depend on whether the caller was compiled for AVX.
template <class Values, std::size_t N>
[[gnu::noinline]] void takeByPow(const std::array<Values, N>& x, std::size_t first, std::uint64_t squareUnclear,
                                 std::uint64_t cubeUnclear, std::array<SquaresAndCubes<Values>, N>& exact)
{
    constexpr std::size_t lanes = lanesOf<Values>;
    // Only the lanes that are not clear, usually one: a loop over every lane
    // would mispredict its branches.
    for (; squareUnclear != 0; squareUnclear &= squareUnclear - 1) {
        const std::size_t bit = first * lanes + static_cast<std::size_t>(std::countr_zero(squareUnclear));
        exact[bit / lanes].square[bit % lanes] = std::pow(x[bit / lanes][bit % lanes], 2.0);
    }
    for (; cubeUnclear != 0; cubeUnclear &= cubeUnclear - 1) {
        const std::size_t bit = first * lanes + static_cast<std::size_t>(std::countr_zero(cubeUnclear));
        exact[bit / lanes].cube[bit % lanes] = std::pow(x[bit / lanes][bit % lanes], 3.0);
    }
}

// The powers of the lanes of each vector of x whose bit is set in wanted;
// the other lanes hold values that nothing reads. One test of every lane of
// every vector decides whether pow is needed at all.
template <bool fusedMultiplyAdd, class Values, std::size_t N>
[[gnu::always_inline]] inline std::array<SquaresAndCubes<Values>, N> squaresAndCubes(const std::array<Values, N>& x,
                                                                                     unsigned wanted)
{
    constexpr std::size_t lanes = lanesOf<Values>;
    std::array<SquaresAndCubes<Values>, N> exact;
    std::array<TestOf<Values>, N> squareClear, cubeClear;
    TestOf<Values> clear = allLanes<Values>();
    for (std::size_t i = 0; i < N; ++i) {
        const RoundedPowers<Values> rounded = roundedPowers<fusedMultiplyAdd>(x[i]);
        exact[i] = {rounded.square.product, rounded.cube};
        squareClear[i] = clearLanes(rounded.square.product, rounded.square.error);
        cubeClear[i] = clearLanes(rounded.cube, rounded.cubeResidual);
        clear &= squareClear[i] & cubeClear[i];
    }
    if ((laneMask<fusedMultiplyAdd>(clear) & wanted) != wanted) [[unlikely]] {
        // The lanes of as many vectors as one mask holds at a time.
        constexpr std::size_t vectorsPerMask = 64 / lanes;
        for (std::size_t first = 0; first < N; first += vectorsPerMask) {
            std::uint64_t squareUnclear = 0, cubeUnclear = 0;
            for (std::size_t i = first; i < std::min(N, first + vectorsPerMask); ++i) {
                const std::size_t shift = lanes * (i - first);
                squareUnclear |= std::uint64_t{~laneMask<fusedMultiplyAdd>(squareClear[i]) & wanted} << shift;
                cubeUnclear |= std::uint64_t{~laneMask<fusedMultiplyAdd>(cubeClear[i]) & wanted} << shift;
            }
            if ((squareUnclear | cubeUnclear) != 0)
                takeByPow(x, first, squareUnclear, cubeUnclear, exact);
        }
    }
    return exact;
}

#pragma GCC diagnostic pop

}

[[gnu::always_inline]] inline double squared(double x)
{
#ifdef NORVANE_PLAIN_POW
    return std::pow(x, 2.0);
#else
    return ExactPowers::squareFrom(x, ExactPowers::twoProduct(x, x));
#endif
}

[[gnu::always_inline]] inline double cubed(double x) { return ExactPowers::squareAndCube(x).cube; }
