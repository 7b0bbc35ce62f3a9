#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "ui/program_state.h"

// The entries of the input window whose text an action reads.
enum class InputEntry { Mname1, Mname2, Tc1, Tc2, Pc1, Pc2, w1, w2, k, condition, div };

// The texts of the first stage's entries as the user left them.
struct FirstStageTexts {
    std::string Mname1, Mname2, Tc1, Tc2, Pc1, Pc2, w1, w2, k;
};

// The entry at which an action stopped, and what is wrong with its text.
struct RefusedEntry {
    InputEntry entry;
    std::string message;
};

// OK's reads: the mode, then the names, then the numbers row by row across both
// components, then k. Each value goes into the current settings and the copy
// the moment it is read; the first text that does not parse, or whose value
// the model cannot take, stops the reads there and nothing after it is stored.
std::optional<RefusedEntry> storeFirstStage(ProgramState& state, int selection, const FirstStageTexts& texts);

// RUN's reads for a second stage of the given mode: the temperature or
// pressure, then the division count, then the default file name from the
// names in the order typed. Stops as storeFirstStage does.
std::optional<RefusedEntry> storeSecondStage(ProgramState& state, int stageMode, std::string_view conditionText,
                                             std::string_view divText);
