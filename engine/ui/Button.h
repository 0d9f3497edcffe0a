#pragma once

#include <functional>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

// A button over its object's ScreenRect. A press on it is taken by the screen
// UI (the game's Input does not see it), as is any press on the topmost
// element (see EventSystem); the button is clicked when that press is
// released over the same element while the button is interactable. A
// non-interactable button still covers what lies behind it.
class Button : public Component {
 public:
  bool interactable() const { return _interactable; }
  void SetInteractable(bool interactable) { _interactable = interactable; }

  // Listeners run in the order added; the id removes one.
  int AddClickListener(std::function<void()> listener);
  void RemoveClickListener(int id);
  void RemoveAllClickListeners() { _listeners.clear(); }

  // Runs the click listeners (the UI calls it on a click). A listener that
  // throws is logged and the others still run.
  void Click();

  void OnEnable() override;

 private:
  friend void RegisterUiTypes();

  struct Listener {
    int id;
    std::function<void()> call;
  };
  bool _interactable = true;
  std::vector<Listener> _listeners;
  int _nextListenerId = 1;
};

}  // namespace engine
