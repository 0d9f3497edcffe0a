#include "engine/ui/Button.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/SafeCall.h"
#include "engine/ui/EventSystem.h"

namespace engine {

int Button::AddClickListener(std::function<void()> listener) {
  int id = _nextListenerId++;
  _listeners.push_back({id, std::move(listener)});
  return id;
}

void Button::RemoveClickListener(int id) {
  std::erase_if(_listeners, [id](const Listener& l) { return l.id == id; });
}

void Button::Click() {
  // A listener may add or remove listeners: this click runs the ones present now.
  std::vector<Listener> listeners = _listeners;
  for (const Listener& listener : listeners) SafeCall(*this, "click listener", listener.call);
}

void Button::OnEnable() { gameObject().scene().engine().GetModule<EventSystem>(); }

}  // namespace engine
