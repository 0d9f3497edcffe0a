#pragma once

#include "GameOptions.h"

// The game in a window a person plays with mouse or touch (or, with
// --autoplay, watches the bot play). Returns the process exit code.
int RunWindowed(const GameOptions& options);
