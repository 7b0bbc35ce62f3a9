#pragma once

#include <string>

// Run modes.
inline constexpr int constantTemperature = 1;
inline constexpr int constantPressure = 2;

// The inputs of one run. Components 1 and 2 are as typed until the set-up puts
// them in sweep order.
struct RunSettings {
    std::string Mname1 = "Carbon Dioxide";
    double Tc1 = 304.3;  // K
    double Pc1 = 72.8;   // atm
    double w1 = 0.228;
    std::string Mname2 = "Methanol";
    double Tc2 = 512.6;
    double Pc2 = 79.8;
    double w2 = 0.556;
    double k = 0;
    int TypeSelect = constantTemperature;
    double Tin = 300;  // K, constant-temperature mode
    double Pin = 5;    // atm, constant-pressure mode
    int div = 100;     // divisions of the composition axis; div + 1 points
};

// The run's fixed condition: its temperature (K) in constant-temperature mode,
// its pressure (atm) in constant-pressure mode.
inline double fixedCondition(const RunSettings& s) { return s.TypeSelect == constantPressure ? s.Pin : s.Tin; }
inline double& fixedCondition(RunSettings& s) { return s.TypeSelect == constantPressure ? s.Pin : s.Tin; }
// The unit of the fixed condition of a run in the mode.
inline const char* conditionUnit(int TypeSelect) { return TypeSelect == constantPressure ? "atm" : "K"; }
