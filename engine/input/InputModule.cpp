/*
 * Turns queued pointer events into the state of one frame. Moves are folded into the latest
 * position until a press or release is accepted, which ends the frame's reading.
 */
#include "engine/input/InputModule.h"

namespace engine {

void InputModule::BeginFrame() {
  _wentDown = false;
  _wentUp = false;
  auto& events = _source._events;
  while (!events.empty()) {
    PointerSource::Event event = events.front();
    events.pop_front();
    if (event.kind == PointerSource::Kind::Move) {
      _position = event.position;
    } else if (event.kind == PointerSource::Kind::Press && !_held) {
      _position = event.position;
      _held = true;
      _wentDown = true;
      _captured = false;
      return;
    } else if (event.kind == PointerSource::Kind::Release && _held) {
      // The position stays as it was, since a release event carries none.
      _held = false;
      _wentUp = true;
      return;
    }
  }
}

}  // namespace engine
