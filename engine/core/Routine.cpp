/*
 * Turns each awaited value into a kind of wait with its limit, which IsReady later checks against
 * the clocks or the condition. The coroutine suspends even for a wait of zero seconds.
 */
#include "engine/core/Routine.h"

#include "engine/core/Time.h"

namespace engine {

std::suspend_always Routine::promise_type::await_transform(WaitForSeconds w) {
  wait = Wait::GameTime;
  until = static_cast<double>(Time::time()) + w.seconds;
  untilFrame = Time::frameCount() + 1;
  return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitForSecondsRealtime w) {
  wait = Wait::RealTime;
  until = static_cast<double>(Time::unscaledTime()) + w.seconds;
  untilFrame = Time::frameCount() + 1;
  return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitFrames w) {
  wait = Wait::Frames;
  // Awaited in frame 10, three frames mean frame 13; zero or less counts as one.
  untilFrame = Time::frameCount() + (w.frames < 1 ? 1 : w.frames);
  return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitUntil w) {
  wait = Wait::Condition;
  condition = std::move(w.condition);
  untilFrame = Time::frameCount() + 1;
  return {};
}

bool Routine::promise_type::IsReady() const {
  if (Time::frameCount() < untilFrame) return false;
  switch (wait) {
    case Wait::None:
    case Wait::Frames: return true;
    // The small tolerance keeps a rounding error from costing another frame.
    case Wait::GameTime: return Time::time() >= until - 1e-6;
    case Wait::RealTime: return Time::unscaledTime() >= until - 1e-6;
    // An empty condition counts as met, since calling an empty std::function would throw.
    case Wait::Condition: return !condition || condition();
  }
  return true;
}

}  // namespace engine
