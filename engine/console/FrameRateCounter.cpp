/*
 * Averages the frame rate over windows of at least half a second of unscaled time.
 */
#include "engine/console/FrameRateCounter.h"

#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

void FrameRateCounter::OnUpdate() {
  _seconds += Time::unscaledDeltaTime();
  ++_frames;
  if (_seconds >= 0.5f) {
    // Four updates of 0.125 s reach 0.5 s and give 4 / 0.5 = 8.
    _framesPerSecond = static_cast<float>(_frames) / _seconds;
    _seconds = 0;
    _frames = 0;
  }
}

void FrameRateCounter::Register() {
  TypeRegistry::Instance()
      .Register<FrameRateCounter, Component>("Engine.FrameRateCounter")
      .Method("framesPerSecond", &FrameRateCounter::framesPerSecond);
}

}  // namespace engine
