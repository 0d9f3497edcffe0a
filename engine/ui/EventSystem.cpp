/*
 * Turns the pointer's presses and releases into button clicks. BeginFrame remembers the topmost
 * element under a press and captures the pointer. The release clicks a button only if that same
 * element is on top there.
 */
#include "engine/ui/EventSystem.h"

#include "engine/core/Engine.h"
#include "engine/input/InputModule.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScreenRect.h"

namespace engine {
namespace {

bool TakesTaps(const GameObject& go) {
  const auto* image = go.GetComponent<Image>();
  const auto* button = go.GetComponent<Button>();
  return (image && image->enabled()) || (button && button->enabled());
}

}  // namespace

// The input module is made first so that it reads the pointer before this one runs.
EventSystem::EventSystem() : _input(&Engine::Current().GetModule<InputModule>()) {}

GameObject* EventSystem::ElementAt(const Vector2& screenPosition) {
  GameObject* found = nullptr;
  for (ScreenRect* rect : Engine::Current().scene().FindObjectsOfType<ScreenRect>()) {
    // The loop runs to the end and keeps the last hit, because later rectangles are drawn on top.
    if (TakesTaps(rect->gameObject()) && rect->pixelRect().Contains(screenPosition)) found = &rect->gameObject();
  }
  return found;
}

Button* EventSystem::ButtonAt(const Vector2& screenPosition) {
  GameObject* element = ElementAt(screenPosition);
  Button* button = element ? element->GetComponentInParent<Button>() : nullptr;
  return button && button->interactable() ? button : nullptr;
}

void EventSystem::BeginFrame() {
  if (_input->wentDown()) {
    _pressed = ElementAt(_input->position());
    if (_pressed) _input->Capture();
  }
  // A second test rather than an else, so a press and release within one frame still click.
  if (_input->wentUp() && _pressed) {
    GameObject* pressed = _pressed.Get();
    _pressed.Reset();
    if (ElementAt(_input->position()) != pressed) return;
    if (Button* button = ButtonAt(_input->position())) button->Click();
  }
}

}  // namespace engine
