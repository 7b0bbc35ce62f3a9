#pragma once

#include <cstddef>
#include <vector>

#include "sweep/sweep.h"
#include "sweep/sweep_result.h"

// What the two sweeps share around each point: storing it, the fall-back that
// copies the previous point, and ending with the report.
namespace SweepPoint {

// Stores the point, or fails the pass when a value is not finite: a NaN or an
// infinity is never kept as a result.
bool store(SweepPass& pass, std::size_t i, std::vector<double>& condition, double value);

// Point i takes the five values of point i − 1, its grid composition included.
void takePrevious(SweepResult& r, std::size_t i, std::vector<double>& condition);

// A point whose bubble-point iteration ended after its first pass has a vapour
// exactly equal to its liquid: it does not split into two phases. The end points
// are always so and are left out.
bool isSinglePhase(const SweepResult& r, std::size_t i, std::size_t last);

SweepOutcome failedAt(const SweepPass& pass, std::size_t i);

}
