/*
 * Picks the clock that callers see: during a fixed step, delta and game time come from the fixed
 * pair, otherwise from the frame pair. All state is static, so one clock serves the whole process.
 */
#include "engine/core/Time.h"

#include <stdexcept>

namespace engine {

float Time::deltaTime() { return _inFixedStep ? _fixedDeltaTime : _deltaTime; }
float Time::time() { return static_cast<float>(_inFixedStep ? _fixedTime : _time); }
float Time::unscaledDeltaTime() { return _unscaledDeltaTime; }
float Time::unscaledTime() { return static_cast<float>(_unscaledTime); }
float Time::realtimeSinceStartup() { return static_cast<float>(_unscaledTime); }

void Time::SetTimeScale(float scale) {
  // Written as a negated comparison so that NaN is refused too; `scale < 0` would let it through.
  // Zero is accepted.
  if (!(scale >= 0)) throw std::invalid_argument("timeScale must be zero or more");
  _timeScale = scale;
}

void Time::SetFixedDeltaTime(float seconds) {
  if (!(seconds > 0)) throw std::invalid_argument("fixedDeltaTime must be more than zero");
  _fixedDeltaTime = seconds;
}

void Time::Reset() {
  _deltaTime = _unscaledDeltaTime = 0;
  _time = _unscaledTime = _fixedTime = 0;
  _frameCount = 0;
  _timeScale = 1;
  _fixedDeltaTime = 0.02f;
  _inFixedStep = false;
}

}  // namespace engine
