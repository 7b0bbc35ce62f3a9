#pragma once

#include <optional>

#include "envelope/mixture.h"

// Saturation of one pure component (0 or 1) by equal liquid and vapour
// fugacity; none where the component is supercritical at the condition.
namespace PureSaturation {
std::optional<double> vapourPressure(const Mixture& mix, int component, double T);  // atm
std::optional<double> boilingTemperature(const Mixture& mix, int component, double P);  // K
}
