#pragma once

#include <string_view>

#include "model/calc_state.h"

// Which iteration gave up, and why, in words for a person.
std::string_view failReasonText(FailReason reason);
