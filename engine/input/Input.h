#pragma once

#include "engine/core/Vector2.h"

namespace engine {

class InputModule;
class PointerSource;

// The game's view of the pointer (mouse or first touch) in the current frame.
// Only the primary button, 0, exists; other buttons read as up. A press that
// the screen UI took (a press on a button, image or panel) is not seen here at
// all: no down, no hold, no up.
class Input {
 public:
  static bool GetMouseButtonDown(int button);  // went down this frame
  static bool GetMouseButton(int button);      // is held
  static bool GetMouseButtonUp(int button);    // went up this frame
  // Screen pixels, origin bottom-left (see Screen); also while the UI holds the press.
  static Vector2 mousePosition();

  // Where pointer events are fed: the window, tests, the autoplay bot.
  static PointerSource& pointer();

 private:
  static InputModule& Module();
};

}  // namespace engine
