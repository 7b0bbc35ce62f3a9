#include "model/parameter.h"

#include <cmath>

#include "model/constants.h"
#include "model/powers.h"

namespace {
// Peng–Robinson attraction parameter a(T) = Ωa R² Tc² α(T) / Pc.
double attraction(double T, double m, double Tc, double Pc)
{
    const double al = squared(1 + m * (1 - std::sqrt(T / Tc)));
    return (((attractionConstant * al) * squared(R)) * squared(Tc)) / Pc;
}
}

double Parameter::a1(const CalcState& s, double T) { return attraction(T, s.m1, s.Tc1, s.Pc1); }

double Parameter::a2(const CalcState& s, double T) { return attraction(T, s.m2, s.Tc2, s.Pc2); }
