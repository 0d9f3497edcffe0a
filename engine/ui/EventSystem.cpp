#include "engine/ui/EventSystem.h"

#include "engine/core/Engine.h"
#include "engine/input/InputModule.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScreenRect.h"

namespace engine {

// The input module is made first so that it reads the pointer before this one runs.
EventSystem::EventSystem() : _input(&Engine::Current().GetModule<InputModule>()) {}

Button* EventSystem::ButtonAt(const Vector2& screenPosition) {
  Button* found = nullptr;
  for (Button* button : Engine::Current().scene().FindObjectsOfType<Button>()) {
    auto* rect = button->GetComponent<ScreenRect>();
    if (button->interactable() && rect && rect->pixelRect().Contains(screenPosition)) found = button;
  }
  return found;
}

void EventSystem::BeginFrame() {
  if (_input->wentDown()) {
    _pressed = ButtonAt(_input->position());
    if (_pressed) _input->Capture();
  }
  if (_input->wentUp() && _pressed) {
    Button* released = ButtonAt(_input->position());
    Button* pressed = _pressed.Get();
    _pressed.Reset();
    if (released == pressed) pressed->Click();
  }
}

}  // namespace engine
