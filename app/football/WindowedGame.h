#pragma once

#include <functional>

#include "GameOptions.h"

// The game in a window a person plays with mouse or touch (or, with
// --autoplay, watches the bot play). `afterFrame`, when set, runs after each
// drawn frame, before its swap: tests drive the window from it. Returns the
// process exit code.
int RunWindowed(const GameOptions& options, const std::function<void(int frame)>& afterFrame = {});
