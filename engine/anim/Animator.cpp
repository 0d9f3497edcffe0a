/*
 * Runs an animator's state machine over a shared, read-only controller. Callers change parameters
 * by hashed id; Advance then picks a transition, moves the clip time on and sends the events
 * passed. `_values` runs parallel to the controller's parameters and `_state` indexes its states,
 * so SetController resets both together.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimatorSystem.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace engine {

// The result may be negative, since the upper half of the 32-bit range wraps in the cast; -1 is
// therefore no marker for a missing id.
int Animator::StringToHash(std::string_view name) {
  uint32_t hash = 2166136261u;  // FNV-1a
  for (char c : name) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 16777619u;
  }
  return static_cast<int>(hash);
}

int Animator::Parameter(int id, AnimatorController::ParameterType type, const char* use) const {
  int index = _controller ? _controller->FindParameter(id) : -1;
  if (index >= 0 && _controller->parameters()[index].type == type) return index;
  // Warnings are remembered by id alone, so a second kind of misuse of the same id stays silent
  // until SetController clears the list.
  if (std::find(_warned.begin(), _warned.end(), id) == _warned.end()) {
    _warned.push_back(id);
    std::string what = index >= 0 ? "parameter '" + _controller->parameters()[index].name + "' is not a"
                                  : "no parameter with id " + std::to_string(id) + " is a";
    Debug::LogWarning("Animator on '" + gameObject().name() + "': " + use + " ignored, " + what +
                      (type == AnimatorController::ParameterType::Bool ? " bool" : " trigger") +
                      " of its controller");
  }
  return -1;
}

void Animator::SetBool(int id, bool value) {
  if (int i = Parameter(id, AnimatorController::ParameterType::Bool, "SetBool"); i >= 0) _values[i] = value;
}

bool Animator::GetBool(int id) const {
  int index = _controller ? _controller->FindParameter(id) : -1;
  return index >= 0 && _values[index];
}

void Animator::SetTrigger(int id) {
  if (int i = Parameter(id, AnimatorController::ParameterType::Trigger, "SetTrigger"); i >= 0) _values[i] = true;
}

void Animator::ResetTrigger(int id) {
  if (int i = Parameter(id, AnimatorController::ParameterType::Trigger, "ResetTrigger"); i >= 0) _values[i] = false;
}

void Animator::SetControllerPath(std::string path) {
  // Load throws before any member changes, so a bad path leaves the old controller playing. The
  // path is stored last because SetController clears it.
  SetController(path.empty() ? nullptr : AnimatorController::Load(path));
  _controllerPath = std::move(path);
}

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
  _controller = std::move(controller);
  _controllerPath.clear();
  _values.assign(_controller ? _controller->parameters().size() : 0, false);
  _warned.clear();
  _state = -1;
  if (_controller) Enter(_controller->defaultState());
}

std::string Animator::currentStateName() const { return _state >= 0 ? _controller->states()[_state].name : ""; }

void Animator::OnEnable() { gameObject().scene().engine().GetModule<AnimatorSystem>().Add(*this); }

void Animator::OnDisable() {
  if (auto* system = gameObject().scene().engine().FindModule<AnimatorSystem>()) system->Remove(*this);
}

void Animator::Enter(int state) {
  _state = state;
  _stateTime = 0;
  _loops = 0;
  _justEntered = true;
}

bool Animator::CanTake(const AnimatorController::Transition& transition) const {
  if (transition.exitTime) {
    float length = _controller->states()[_state].length;
    // With length 0.5, two loops done and 0.25 s into the third, 2.5 passes have played. A clip
    // that does not loop keeps `_loops` at 0 and lets `_stateTime` grow past its length.
    if (static_cast<float>(_loops) + _stateTime / length < *transition.exitTime) return false;
  }
  return std::all_of(transition.conditions.begin(), transition.conditions.end(),
                     [this](const AnimatorController::Condition& c) { return _values[c.parameter] == c.value; });
}

void Animator::TakeTransition() {
  auto take = [this](const AnimatorController::Transition& transition) {
    // Only triggers named by the transition taken are cleared; others stay set for a later frame.
    for (const auto& c : transition.conditions) {
      if (_controller->parameters()[c.parameter].type == AnimatorController::ParameterType::Trigger) {
        _values[c.parameter] = false;
      }
    }
    Enter(transition.to);
  };
  for (const auto& transition : _controller->anyStateTransitions()) {
    if ((transition.to != _state || transition.toSelf) && CanTake(transition)) return take(transition);
  }
  for (const auto& transition : _controller->states()[_state].transitions) {
    if (CanTake(transition)) return take(transition);
  }
}

void Animator::Advance(float seconds) {
  if (!_controller) return;
  // Events may replace the controller; this one stays alive until the frame's events are done.
  std::shared_ptr<const AnimatorController> controller = _controller;
  // Transitions are tested before time moves, so an exit time reached in this frame takes effect
  // in the next one.
  TakeTransition();
  const AnimatorController::State& state = controller->states()[_state];
  bool entered = std::exchange(_justEntered, false);
  float from = _stateTime;
  float to = from + seconds * std::max(_speed, 0.0f);
  _stateTime = to;
  if (state.loop) {
    // With length 1, from 0.9 and a step of 0.3, `to` is 1.2: one pass is added and `_stateTime`
    // becomes 0.2. `to` itself stays unwrapped for RunEvents.
    auto passes = std::floor(to / state.length);
    _stateTime = to - passes * state.length;
    _loops += static_cast<int64_t>(passes);
  }
  // Comes last because a handler may replace the controller and so reset `_state` and
  // `_stateTime`; nothing here may overwrite them afterwards.
  RunEvents(state, from, to, entered);
}

void Animator::RunEvents(const AnimatorController::State& state, float from, float to, bool fromInclusive) {
  if (state.events.empty()) return;
  // `from` lies within the first pass of the clip; a loop plays it again after
  // each length. A long frame runs the events of a few passes only.
  constexpr float kMaxEventPasses = 16;
  int passes = state.loop ? static_cast<int>(std::min(std::floor(to / state.length), kMaxEventPasses)) : 0;
  for (int pass = 0; pass <= passes; ++pass) {
    for (const auto& event : state.events) {
      float at = static_cast<float>(pass) * state.length + event.time;
      // The start is excluded except on entry, so an event exactly on a frame boundary does not
      // run twice. From 0.9 to 1.2 with length 1, an event at 0.1 is skipped in pass 0 and runs at
      // 1.1 in pass 1.
      bool after = fromInclusive ? at >= from : at > from;
      if (!after || at > to) continue;
      if (gameObject().SendMessage(event.function) == 0) {
        Debug::LogWarning("Animator on '" + gameObject().name() + "': animation event '" + event.function +
                          "' has no receiver");
      }
    }
  }
}

}  // namespace engine
