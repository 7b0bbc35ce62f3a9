#pragma once

// Why a pass failed. The first failure of a pass is kept: later ones are
// consequences of it.
enum class FailReason {
    None,
    RootFinderPassLimit,
    RootFinderZeroSlope,
    RootFinderNonFinite,
    BubblePointPassLimit,
    BubblePointNonFinite,
    TemperatureLoopPassLimit,
    TemperatureLoopAtMeanCriticalPressure,
    TemperatureLoopNonPositiveTemperature,
    NonFiniteResult,
};

// Working state of one pass: the per-run constants derived by the set-up
// (components in sweep order), the values of the phase under evaluation, and
// the pass's failure flag.
struct CalcState {
    // Per-run constants.
    double Tc1 = 0, Tc2 = 0;  // K
    double Pc1 = 0, Pc2 = 0;  // atm
    double k = 0;
    double m1 = 0, m2 = 0;
    double b1 = 0, b2 = 0;    // L/mol
    double TcA = 0, PcA = 0;  // K, atm

    // Current values, overwritten by every evaluation.
    double T = 0;             // K
    double a = 1, b = 1;
    double ParamA = 1, ParamB = 1;
    double Coeff2 = 1, Coeff1 = 1, Coeff0 = 1;
    double Ztemp = 100, Z = 100;

    int ErrorFlag = 0;
    FailReason ErrorReason = FailReason::None;

    // Root-finder passes made in this pass; the cost measure of the method.
    long long solverPasses = 0;
};

// Raises ErrorFlag; it never goes back to 0 within a pass.
inline void fail(CalcState& s, FailReason reason)
{
    if (s.ErrorFlag == 0)
        s.ErrorReason = reason;
    s.ErrorFlag = 1;
}
