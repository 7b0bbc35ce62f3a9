#pragma once

#include <vector>

#include "fit/fit_points.h"
#include "fit/measured_points.h"
#include "run/run_settings.h"

class PhaseGraph;
class QCPCurve;

// The measured points a run's graph draws: the liquid at (x1, measured value)
// and the vapour at (y1, measured value), fractions of the run's component 1,
// for every row measured at the run's condition; dew-only rows draw only
// their vapour. Rows at another condition or without a value are not drawn.
struct MeasuredMarks {
    std::vector<double> liquidX, liquidY, vapourX, vapourY;
};

MeasuredMarks measuredMarks(const MeasuredPoints& measured, const RunSettings& settings, int x1Component);

// Measured points on a phase graph: open blue squares for the liquid, open
// red squares for the vapour, over everything drawn before them. The axes
// grow to hold them; destroying the layer takes them away again and fits the
// axes back to what is left. A view the user has panned or zoomed stays as it
// is: hiding or reloading the points does not undo it.
class MeasuredPointsLayer {
public:
    MeasuredPointsLayer(PhaseGraph& graph, const MeasuredMarks& marks);
    ~MeasuredPointsLayer();
    MeasuredPointsLayer(const MeasuredPointsLayer&) = delete;
    MeasuredPointsLayer& operator=(const MeasuredPointsLayer&) = delete;

    PhaseGraph& graph() const { return on; }

private:
    PhaseGraph& on;
    std::vector<QCPCurve*> drawn;
};
