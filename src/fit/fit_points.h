#pragma once

#include <optional>
#include <vector>

#include "fit/measured_points.h"
#include "run/run_settings.h"

// A measured point as a run sees it: fractions of the run's component 1 as
// typed, and the measured bubble pressure (atm, constant temperature) or
// bubble temperature (K, constant pressure).
struct FitPoint {
    double x1 = NAN;
    double y1 = NAN;     // NaN where the vapour was not measured
    double value = NAN;
    double weight = 1;
    int line = 0;
};

// Why a measured row takes no part in a run's fit (it may still be drawn).
enum class SetAsideReason {
    OffCondition,  // its temperature (or pressure) is not the run's
    NoValue,       // it gives no pressure (constant temperature) or temperature (constant pressure)
    NoLiquid,      // a dew point only: the fit compares bubble points at the measured liquid
};

struct SetAsidePoint {
    int line = 0;
    SetAsideReason reason = SetAsideReason::OffCondition;
    double fixed = NAN;  // OffCondition: the row's temperature, K, or pressure, atm
};

struct PointsForRun {
    std::vector<FitPoint> used;
    std::vector<SetAsidePoint> setAside;
};

// How far a row's fixed variable may lie from the run's condition and still
// be taken as measured at it: measured isotherms give their temperature to
// some 0.01 K, isobars their pressure to a few parts in 1e4.
struct ConditionTolerance {
    double temperatureK = 0.05;
    double pressureShare = 2e-3;
};

// Which of the run's components the measured x1 is a fraction of: the one
// named in the file's first comment line where that names exactly one of
// the run's components, else none. A name matches in any letter case, and
// names the compound of the databank whose name, synonym or CAS number it is.
std::optional<int> namedComponent(const MeasuredPoints& measured, const RunSettings& settings);

// The rows of `measured` that a run's fit can use, with x1 and y1 of the
// run's component `x1Component` (1 or 2, as typed) turned into fractions of
// its component 1, and every other row with its reason. A row without its
// fixed variable is taken as measured at the run's condition.
PointsForRun pointsForRun(const MeasuredPoints& measured, const RunSettings& settings, int x1Component,
                          const ConditionTolerance& tolerance = {});
