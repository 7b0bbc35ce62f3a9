#pragma once

#include <string>

// The name the save dialogs offer: the two names as typed, joined by "-", then
// "(T=300.0)" or "(P=5.0)" with the run's condition as number text. No
// extension is added.
std::string defaultFileName(const std::string& Mname1, const std::string& Mname2, int TypeSelect,
                            double condition);

// What the name gains while the result window shows the exact envelope at
// another k or condition than the run's: "_k0.0519_T=310.5" or
// "_k0.0519_P=6.25", both values always, as number text.
std::string shownValuesSuffix(double k, int TypeSelect, double condition);
