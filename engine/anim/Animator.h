#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"

namespace engine {

// Plays an AnimatorController on its object: bool and trigger parameters
// drive the transitions, and the clips' events call parameterless methods on
// the components of this object (GameObject::SendMessage).
//
// Every frame, after OnUpdate (see AnimatorSystem): at most one transition
// fires (any-state transitions first, then the current state's, in listed
// order; a trigger it waits for is cleared), then the current state's clip
// advances by the frame's game time times `speed` and the events it passes
// run. A state entered this frame runs its events at time 0. Transitions are
// instant; there is no blending. Parameter values stay while disabled.
class Animator : public Component {
 public:
  // The id of a parameter name, the same in every run.
  static int StringToHash(std::string_view name);

  // A parameter the controller does not have, or of the other kind, is
  // ignored with one warning per animator and parameter.
  void SetBool(int id, bool value);
  void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value); }
  // Of a trigger: whether it is set.
  bool GetBool(int id) const;
  bool GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }
  void SetTrigger(int id);
  void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name)); }
  void ResetTrigger(int id);
  void ResetTrigger(std::string_view name) { ResetTrigger(StringToHash(name)); }

  // Playback speed; 1 is normal, 0 holds the clip (as does any value below 0).
  float speed() const { return _speed; }
  void SetSpeed(float speed) { _speed = speed; }

  // The controller's resource path ("Animators/Unit"), a designer value;
  // setting it loads the file (LoadError when it is missing or invalid) and
  // starts its default state with every parameter false. Empty: no controller.
  std::string controllerPath() const { return _controllerPath; }
  void SetControllerPath(std::string path);
  void SetController(std::shared_ptr<const AnimatorController> controller);
  const AnimatorController* controller() const { return _controller.get(); }

  // Empty without a controller.
  std::string currentStateName() const;
  // Seconds of clip time in the current state (within the clip when it loops).
  float stateTime() const { return _stateTime; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class AnimatorSystem;
  friend void RegisterAnimTypes();

  // Index of the parameter `id` if it is of `type`, else -1 after a warning.
  int Parameter(int id, AnimatorController::ParameterType type, const char* use) const;
  void Advance(float seconds);
  void TakeTransition();
  bool CanTake(const AnimatorController::Transition& transition) const;
  void Enter(int state);
  void RunEvents(const AnimatorController::State& state, float from, float to, bool fromInclusive);

  std::string _controllerPath;
  std::shared_ptr<const AnimatorController> _controller;
  float _speed = 1.0f;
  std::vector<bool> _values;  // by parameter index: the bool, or whether the trigger is set
  int _state = -1;
  float _stateTime = 0;
  int64_t _loops = 0;  // completed passes of a looping clip
  bool _justEntered = false;
  mutable std::vector<int> _warned;  // parameter ids already warned about
};

}  // namespace engine
