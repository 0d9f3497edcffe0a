#pragma once

#include "GameOptions.h"

// The main job with no display: the autoplay bot plays options.matches
// matches on the saved progress of options.dataDir, one line per match and a
// summary at the end. Returns the process exit code.
int RunHeadless(const GameOptions& options);
