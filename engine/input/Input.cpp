/*
 * Answers the game's pointer queries from the InputModule of the current engine, fetched anew on
 * each call, so no state is kept here. The button queries share one filter: button 0, and a press
 * that is not captured.
 */
#include "engine/input/Input.h"

#include "engine/core/Engine.h"
#include "engine/input/InputModule.h"

namespace engine {

InputModule& Input::Module() { return Engine::Current().GetModule<InputModule>(); }

bool Input::GetMouseButtonDown(int button) {
  InputModule& m = Module();
  return button == 0 && m.wentDown() && !m.isCaptured();
}

bool Input::GetMouseButton(int button) {
  InputModule& m = Module();
  return button == 0 && m.isHeld() && !m.isCaptured();
}

bool Input::GetMouseButtonUp(int button) {
  InputModule& m = Module();
  // The capture flag outlasts the release and is cleared by the next press, which hides this frame
  // too.
  return button == 0 && m.wentUp() && !m.isCaptured();
}

Vector2 Input::mousePosition() { return Module().position(); }

PointerSource& Input::pointer() { return Module().source(); }

}  // namespace engine
