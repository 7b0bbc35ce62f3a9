#include "model/coefficient.h"

#include "model/constants.h"
#include "model/powers.h"

namespace {
// R·T is formed first and then squared.
double quotientA(double a, double T, double P) { return (a * P) / squared(R * T); }
double quotientB(double b, double T, double P) { return (b * P) / (R * T); }
}

double Coefficient::ParamA(double a, double T, double P) { return quotientA(a, T, P); }

double Coefficient::ParamB(double b, double T, double P) { return quotientB(b, T, P); }

double Coefficient::Coeff2(double, double b, double T, double P) { return quotientB(b, T, P) - 1; }

double Coefficient::Coeff1(double a, double b, double T, double P)
{
    // The middle term is (2b)·P/(R·T), deliberately not 2·B: the two can differ
    // in the last bit.
    return (quotientA(a, T, P) - ((2 * b) * P) / (R * T)) - 3 * squared(quotientB(b, T, P));
}

double Coefficient::Coeff0(double a, double b, double T, double P)
{
    return (cubed(quotientB(b, T, P)) + squared(quotientB(b, T, P)))
        - quotientA(a, T, P) * quotientB(b, T, P);
}
