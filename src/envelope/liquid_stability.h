#pragma once

#include "envelope/mixture.h"

// Whether the liquid of a bubble point would rather split: the tangent-plane
// distance of every trial composition w from the liquid x at T and P,
//   tpd(w) = Σ wi·(ln wi + ln φi(w) − ln xi − ln φi(x)),
// each trial taking its root of lower Gibbs energy, is searched for a
// negative minimum. The incipient vapour and x itself sit at tpd = 0.
bool liquidSplits(const Mixture& mix, double T, double P, double x1, const PhaseState& liquid);
