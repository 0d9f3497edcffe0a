#pragma once

#include "engine/core/EngineModule.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector2.h"

namespace engine {

class Button;
class GameObject;
class InputModule;

// Routes the pointer to the screen UI at the start of each frame, after the
// pointer state is read and before any game code runs. A press goes to the
// topmost element under it alone, as on a phone: when there is one, the
// screen UI takes the press (the game's Input does not see it, so it starts
// no drag), and a release over the same element clicks its button if that is
// interactable. Buttons create it when they are enabled.
class EventSystem : public EngineModule {
 public:
  static constexpr int kOrder = -100;
  EventSystem();
  int order() const override { return kOrder; }
  void BeginFrame() override;

  // The topmost (last in scene order, drawn last) active object under the
  // screen position that takes taps: one with a ScreenRect and an enabled
  // Image or Button. Texts are labels and let taps through. Null when none.
  static GameObject* ElementAt(const Vector2& screenPosition);
  // The button a tap there reaches: the one on the topmost element or above
  // it, when it is interactable; else null.
  static Button* ButtonAt(const Vector2& screenPosition);

 private:
  InputModule* _input;
  Ref<GameObject> _pressed;  // the element the current press landed on
};

}  // namespace engine
