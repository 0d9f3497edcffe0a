#pragma once

#include "GameOptions.h"

// The main job with no display: the autoplay bot plays options.matches
// matches on the saved progress of options.dataDir, one line per match and a
// summary at the end. Returns the process exit code: 1 when the data folder
// cannot keep the progress (checked before the first match and after each)
// or the job stops before its matches for any reason but a quit signal.
int RunHeadless(const GameOptions& options);
