#pragma once

#include <deque>

#include "engine/core/Vector2.h"

namespace engine {

// Pointer events waiting for the next frame. The window feeds its mouse and
// touch events here; tests and the autoplay bot script presses, moves and
// releases. Positions are screen pixels, origin bottom-left (see Screen).
class PointerSource {
 public:
  void Press(const Vector2& position);
  void Move(const Vector2& position);
  void Release();  // where the pointer is
  bool empty() const { return _events.empty(); }

 private:
  friend class InputModule;
  enum class Kind { Press, Move, Release };
  struct Event {
    Kind kind;
    Vector2 position;
  };
  std::deque<Event> _events;
};

}  // namespace engine
