#pragma once

#include <string>

// The name the save dialogs offer: the two names as typed, joined by "-", then
// "(T=300.0)" or "(P=5.0)" with the run's condition as number text. No
// extension is added.
std::string defaultFileName(const std::string& Mname1, const std::string& Mname2, int TypeSelect,
                            double condition);
