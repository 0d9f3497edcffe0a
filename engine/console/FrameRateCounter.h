#pragma once

#include "engine/core/Component.h"

namespace engine {

// The console's frame-rate counter: frames per real second, averaged over
// half a second. Drawn by the console while its object is active.
class FrameRateCounter : public Component {
 public:
  float framesPerSecond() const { return _framesPerSecond; }

  void OnUpdate() override;
  static void Register();

 private:
  float _framesPerSecond = 0;
  float _seconds = 0;
  int _frames = 0;
};

}  // namespace engine
