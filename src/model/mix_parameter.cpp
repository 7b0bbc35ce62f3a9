#include "model/mix_parameter.h"

#include <cmath>

#include "model/parameter.h"
#include "model/powers.h"

double MixParameter::a12(const CalcState& s, double a1, double a2)
{
    return (1 - s.k) * std::sqrt(a1 * a2);
}

double MixParameter::mix_a(const CalcState& s, double T, double E1, double E2)
{
    const double a1 = Parameter::a1(s, T);
    const double a2 = Parameter::a2(s, T);
    return ((squared(E1) * a1) + (squared(E2) * a2)) + (((2 * E1) * E2) * a12(s, a1, a2));
}

double MixParameter::mix_b(const CalcState& s, double E1, double E2)
{
    return E1 * s.b1 + E2 * s.b2;
}
