#pragma once

#include "run/run_settings.h"

// A pure component as the tests type it in.
struct Pure {
    const char* name;
    double Tc, Pc, w;  // K, atm
};

// The run settings of a pair of them, as the input window would take them.
inline RunSettings pair(const Pure& one, const Pure& two, double k, int mode, double condition, int div = 100)
{
    RunSettings s;
    s.Mname1 = one.name, s.Tc1 = one.Tc, s.Pc1 = one.Pc, s.w1 = one.w;
    s.Mname2 = two.name, s.Tc2 = two.Tc, s.Pc2 = two.Pc, s.w2 = two.w;
    s.k = k;
    s.TypeSelect = mode;
    (mode == constantTemperature ? s.Tin : s.Pin) = condition;
    s.div = div;
    return s;
}
