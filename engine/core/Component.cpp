/*
 * Forwards a component's enable switch and routine calls through its game object to the scene and
 * the engine.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"

namespace engine {

Component::~Component() = default;

Transform& Component::transform() const { return _gameObject->transform(); }

// Before the component is attached only the flag changes; afterwards the scene carries out the
// switch.
void Component::SetEnabled(bool enabled) {
  if (!_gameObject) {
    _enabled = enabled;
    return;
  }
  _gameObject->scene().SetComponentEnabled(*this, enabled);
}

bool Component::isActiveAndEnabled() const { return _enabled && _gameObject && _gameObject->activeInHierarchy(); }

// This and the two stop calls need an attached component, as they reach the engine through
// _gameObject.
RoutineHandle Component::StartRoutine(Routine routine) {
  return _gameObject->scene().engine().StartRoutine(*this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) { _gameObject->scene().engine().StopRoutine(handle); }

void Component::StopAllRoutines() { _gameObject->scene().engine().StopRoutinesOf(*this); }

}  // namespace engine
