#pragma once

#include "engine/core/EngineModule.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector2.h"

namespace engine {

class Button;
class InputModule;

// Routes the pointer to the screen UI at the start of each frame, after the
// pointer state is read and before any game code runs: a press on an
// interactable button is captured, and its release over the same button
// clicks it. Buttons create it when they are enabled.
class EventSystem : public EngineModule {
 public:
  static constexpr int kOrder = -100;
  EventSystem();
  int order() const override { return kOrder; }
  void BeginFrame() override;

  // The topmost (last in scene order) active, interactable button whose
  // ScreenRect holds the screen position, or null.
  static Button* ButtonAt(const Vector2& screenPosition);

 private:
  InputModule* _input;
  Ref<Button> _pressed;  // the button the current press landed on
};

}  // namespace engine
