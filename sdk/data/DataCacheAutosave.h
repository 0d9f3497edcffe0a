#pragma once

#include <chrono>

#include "engine/core/EngineModule.h"

namespace sdk {

// Writes the data cache's changes on its own at the end of a frame once the
// oldest has waited kDelay of real time (paused or not), with the key list in
// the same transaction as a focus-loss save. A run that is killed loses at
// most about the last half second; one that never loses focus loses nothing
// older. The data cache's start-up step adds it to the engine.
class DataCacheAutosave : public engine::EngineModule {
 public:
  static constexpr std::chrono::milliseconds kDelay{500};
  void EndFrame() override;
};

}  // namespace sdk
