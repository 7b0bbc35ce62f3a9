#pragma once

#include "run/run_settings.h"

// Propylene + propane, a close-boiling pair whose lens between the two
// critical temperatures (364.2 and 369.9 K) is a few parts in 1e4 wide.
inline RunSettings propylenePropane()
{
    RunSettings s;
    s.Mname1 = "Propylene", s.Tc1 = 364.211, s.Pc1 = 44.9544, s.w1 = 0.146;
    s.Mname2 = "Propane", s.Tc2 = 369.89, s.Pc2 = 41.9561, s.w2 = 0.1521;
    s.k = 0.0078;
    return s;
}
