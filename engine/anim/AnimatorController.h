#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json/Json.h"

namespace engine {

// The state machine an Animator plays, read from a JSON file under the
// resource folder ("Animators/Unit" is Animators/Unit.json):
//
//   { "parameters": { "Running": "bool", "Kick": "trigger" },
//     "defaultState": "Idle",                      (optional: the first state)
//     "states": [
//       { "name": "Idle", "length": 1.0, "loop": true,
//         "transitions": [ { "to": "Run", "conditions": { "Running": true } } ] },
//       { "name": "Kick", "length": 0.6,
//         "events": [ { "time": 0.3, "function": "Kick" } ],
//         "transitions": [ { "to": "Idle", "exitTime": 1.0 } ] } ],
//     "anyState": [ { "to": "Kick", "conditions": { "Kick": true } },
//                   { "to": "GetHit", "conditions": { "GetHit": true }, "toSelf": true } ] }
//
// A state stands for one clip: its length in seconds and whether it loops.
// An event calls the named parameterless method on the components of the
// animator's object when the clip reaches `time` (seconds of clip time). A
// transition fires when all its conditions hold (a bool equals the value, a
// trigger is set: write true) and, when it has one, once the state has played
// `exitTime` times its length (1 = the clip's end); it needs one or the other.
// An any-state transition does not fire into the state that is playing unless
// it has "toSelf": then it restarts that state.
class AnimatorController {
 public:
  enum class ParameterType { Bool, Trigger };
  struct Parameter {
    std::string name;
    int id;  // Animator::StringToHash(name)
    ParameterType type;
  };
  struct Condition {
    int parameter;  // index into parameters()
    bool value;
  };
  struct Transition {
    int to;  // index into states()
    std::optional<float> exitTime;
    std::vector<Condition> conditions;
    bool toSelf = false;  // any-state transitions only
  };
  struct Event {
    float time;
    std::string function;
  };
  // Shorter clips are refused: a loop would pass its start thousands of
  // times a frame.
  static constexpr float MinLength = 0.001f;
  struct State {
    std::string name;
    float length;  // MinLength or more
    bool loop;
    std::vector<Event> events;  // by time
    std::vector<Transition> transitions;
  };

  // Throws LoadError naming the file and the bad member when the file is
  // missing or not a valid controller.
  static std::shared_ptr<const AnimatorController> Load(std::string_view resourcePath);
  static std::shared_ptr<const AnimatorController> Parse(const platform::Json& json, const std::string& fileName);

  const std::vector<Parameter>& parameters() const { return _parameters; }
  const std::vector<State>& states() const { return _states; }
  // Checked before the current state's own transitions.
  const std::vector<Transition>& anyStateTransitions() const { return _anyState; }
  int defaultState() const { return _defaultState; }

  // Index of the parameter with this id, or -1.
  int FindParameter(int id) const;
  int FindState(std::string_view name) const;

 private:
  std::vector<Parameter> _parameters;
  std::vector<State> _states;
  std::vector<Transition> _anyState;
  int _defaultState = 0;
};

}  // namespace engine
