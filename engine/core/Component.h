#pragma once

#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

class GameObject;
class Transform;
struct Collision;
class Collider;

// A behaviour attached to a game object. The engine calls the hooks on the
// main thread, in the frame order described in Engine.h.
class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  GameObject& gameObject() const { return *_gameObject; }
  Transform& transform() const;

  bool enabled() const { return _enabled; }
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const;
  bool isDestroyPending() const { return _destroyPending; }

  template <class T>
  T* GetComponent() const;

  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();

  virtual void OnCreate() {}
  virtual void OnStart() {}
  virtual void OnUpdate() {}
  virtual void OnLateUpdate() {}
  virtual void OnFixedUpdate() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationFocus(bool /*hasFocus*/) {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnCollisionEnter(const Collision& /*collision*/) {}
  virtual void OnCollisionStay(const Collision& /*collision*/) {}
  virtual void OnCollisionExit(const Collision& /*collision*/) {}
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}

 private:
  friend class GameObject;
  friend class Scene;
  friend class Engine;

  GameObject* _gameObject = nullptr;
  bool _enabled = true;
  bool _created = false;      // OnCreate has run
  bool _started = false;      // OnStart has run
  bool _enabledState = false; // OnEnable ran and OnDisable has not since
  bool _destroyPending = false;
};

}  // namespace engine

// GameObject completes the inline templates declared above.
#include "engine/core/GameObject.h"
