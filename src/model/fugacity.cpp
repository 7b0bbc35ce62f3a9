#include "model/fugacity.h"

#include "model/fug_coeff.h"

double Fugacity::fugacity1(const CalcState& s, double P, double E1, double E2)
{
    return fromCoefficient(FugCoeff::fugcoeff1(s, E1, E2), P, E1);
}

double Fugacity::fugacity2(const CalcState& s, double P, double E1, double E2)
{
    return fromCoefficient(FugCoeff::fugcoeff2(s, E1, E2), P, E2);
}
