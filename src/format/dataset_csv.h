#pragma once

#include <ostream>

#include "sweep/sweep_result.h"

// The points of a pass as CSV: a UTF-8 byte-order mark, the header
// "LiqPhase_Fract,GasPhase_Fract,Pressure" (constant temperature) or
// "…,Temperature" (constant pressure), then per point x1, y1 and the bubble
// pressure or temperature, each as printf's "%.5f" writes it, every line ended
// by a line feed.
void writeDatasetCsv(std::ostream& out, const SweepResult& result, int TypeSelect);
