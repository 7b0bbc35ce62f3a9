#include "model/fug_coeff.h"

#include <cmath>

#include "model/mix_parameter.h"
#include "model/parameter.h"

namespace {
// 1 + √2, 1 − √2 and 2√2, each the double nearest its exact value.
constexpr double onePlusRoot2 = 2.414213562373095;
constexpr double oneMinusRoot2 = -0.41421356237309515;
constexpr double twoRoot2 = 2.8284271247461903;

// ln φi = (bi/b)(Z − 1) − ln|Z − B| − A/(2√2 B)·(2 sumi/a − bi/b)·ln|(Z + (1+√2)B)/(Z + (1−√2)B)|,
// where sumi = Σj xj aij. The absolute values keep both logarithms defined for
// roots below the co-volume.
double coefficient(const CalcState& s, double sum, double bi)
{
    const double FractA = s.Z + onePlusRoot2 * s.ParamB;
    const double FractB = s.Z + oneMinusRoot2 * s.ParamB;
    const double Fract = FractA / FractB;
    const double K = std::log(std::fabs(Fract));
    const double ef = (((s.Z - 1) * bi) / s.b - std::log(std::fabs(s.Z - s.ParamB)))
        - ((s.ParamA / (twoRoot2 * s.ParamB)) * ((2 * sum) / s.a - bi / s.b)) * K;
    return std::exp(ef);
}
}

double FugCoeff::fugcoeff1(const CalcState& s, double E1, double E2)
{
    const double a1 = Parameter::a1(s, s.T);
    const double a2 = Parameter::a2(s, s.T);
    const double sum1 = E1 * a1 + E2 * MixParameter::a12(s, a1, a2);
    return coefficient(s, sum1, s.b1);
}

double FugCoeff::fugcoeff2(const CalcState& s, double E1, double E2)
{
    const double a1 = Parameter::a1(s, s.T);
    const double a2 = Parameter::a2(s, s.T);
    const double sum2 = E1 * MixParameter::a12(s, a1, a2) + E2 * a2;
    return coefficient(s, sum2, s.b2);
}
