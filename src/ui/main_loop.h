#pragma once

#include <functional>

#include "ui/file_prompts.h"
#include "ui/program_state.h"

class QWidget;

// Shows a top-level window and returns once the window has been destroyed.
using WindowRunner = std::function<void(QWidget& window)>;

// The runner of the program: the window's own event loop, which ends when the
// window is destroyed.
void showUntilDestroyed(QWidget& window);

// One pass: the input window, the set-up and the sweep under the progress
// window, and the result window, whose ReTry or QUIT decides state.RetryFlag.
// A sweep that the user stopped from the progress window ends the pass there,
// and the next one starts, as after ReTry.
void runPass(ProgramState& state, const WindowRunner& runWindow, const FilePrompts& prompts);

// Runs passes while RetryFlag is 1.
void runMainLoop(ProgramState& state, const WindowRunner& runWindow = showUntilDestroyed,
                 const FilePrompts& prompts = platformPrompts());
