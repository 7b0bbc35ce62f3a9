#pragma once

#include <string>

#include "sweep/sweep.h"

// Where and why a sweep failed: "at point 20 of 100 (liquid fraction 0.2): the
// root finder did not settle within 1000 passes".
std::string failureText(const SweepOutcome& outcome, const SweepResult& result);
