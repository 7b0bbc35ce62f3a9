#pragma once

#include <string>

#include "fit/measured_points.h"

// Measured points as the user loaded or pasted them, kept from one result
// window to the next until the program ends or the user removes them. The
// component x1 is a fraction of is kept by its name, in points.component1,
// so that each run finds it again in its own component order.
struct MeasuredData {
    MeasuredPoints points;
    std::string source;  // the file's name, or "pasted points"
};
