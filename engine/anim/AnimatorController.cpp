/*
 * Turns a JSON document into a checked AnimatorController. Names are resolved to indexes while
 * loading, so the order matters: parameters first, then the state names, then each state's body,
 * and finally the any-state transitions and the default state. LoadContext::Member objects mark
 * the place being read for as long as they are in scope, which is why helpers and callers open
 * them again around their own checks. The code after a failed check relies on Fail not returning.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>
#include <initializer_list>

#include "engine/anim/Animator.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/LoadContext.h"
#include "engine/core/Resources.h"

namespace engine {
namespace {

using platform::Json;

// The result points into `object`, so it is valid only while that document lives unchanged.
const Json* FindMember(const Json& object, std::string_view name) {
  auto it = object.find(name);
  return it == object.end() ? nullptr : &*it;
}

// Refuses members outside `allowed`, so that a misspelt key is not silently ignored.
void RequireObject(const Json& json, std::initializer_list<std::string_view> allowed, const std::string& what,
                   LoadContext& context) {
  if (!json.is_object()) context.Fail(what);
  for (const auto& [name, value] : json.items()) {
    if (std::find(allowed.begin(), allowed.end(), name) != allowed.end()) continue;
    // Opened before failing so that the error points at the unexpected key, not at the object
    // around it.
    LoadContext::Member member(context, name);
    std::string list;
    for (std::string_view a : allowed) list += (list.empty() ? "" : ", ") + std::string(a);
    context.Fail("a member of " + what + " (" + list + ")");
  }
}

// Passing nullopt as the fallback makes the member required. The fallback stands in for an absent
// member only: one that is present with an unsuitable value still goes to the codec.
template <class T>
T ReadMember(const Json& object, std::string_view name, LoadContext& context, std::optional<T> fallback) {
  const Json* value = FindMember(object, name);
  LoadContext::Member member(context, name);
  if (!value) {
    if (!fallback) context.Fail("a value (the member is required)");
    return *fallback;
  }
  T result{};
  FieldCodec<T>::Read(*value, result, context);
  return result;
}

// An absent member counts as an empty list. The reference returned leads into the document or to
// the static empty array, so no copy is made. The Member opened here ends on return, so callers
// open their own for the items.
const Json& ReadArray(const Json& object, std::string_view name, LoadContext& context) {
  static const Json kEmpty = Json::array();
  const Json* value = FindMember(object, name);
  if (!value) return kEmpty;
  LoadContext::Member member(context, name);
  if (!value->is_array()) context.Fail("an array");
  return *value;
}

std::vector<AnimatorController::Parameter> ReadParameters(const Json& json, LoadContext& context) {
  std::vector<AnimatorController::Parameter> parameters;
  const Json* list = FindMember(json, "parameters");
  if (!list) return parameters;
  LoadContext::Member member(context, "parameters");
  if (!list->is_object()) context.Fail("an object of parameter name to \"bool\" or \"trigger\"");
  for (const auto& [name, type] : list->items()) {
    LoadContext::Member item(context, name);
    if (type != "bool" && type != "trigger") context.Fail("\"bool\" or \"trigger\"");
    int id = Animator::StringToHash(name);
    // Two different names can hash to the same id, and at run time the id is the only key, so the
    // second parameter could never be reached. Such a pair is refused at load.
    for (const auto& other : parameters) {
      if (other.id == id) context.Fail("a parameter name whose id differs from that of \"" + other.name + "\"");
    }
    parameters.push_back({name, id,
                          type == "bool" ? AnimatorController::ParameterType::Bool
                                         : AnimatorController::ParameterType::Trigger});
  }
  return parameters;
}

// Needs the names of the states to be in the controller already, as the index is looked up at
// once.
int ReadStateName(const Json& json, std::string_view member, const AnimatorController& controller,
                  LoadContext& context) {
  auto name = ReadMember<std::string>(json, member, context, std::nullopt);
  int index = controller.FindState(name);
  if (index < 0) {
    // The scope ReadMember used has ended by now, so it is opened again to place the error on the
    // member.
    LoadContext::Member at(context, member);
    context.Fail("the name of a state of this controller (\"" + name + "\" is not one)");
  }
  return index;
}

AnimatorController::Transition ReadTransition(const Json& json, bool anyState, const AnimatorController& controller,
                                              LoadContext& context) {
  if (anyState) {
    RequireObject(json, {"to", "exitTime", "conditions", "toSelf"}, "an any-state transition", context);
  } else {
    RequireObject(json, {"to", "exitTime", "conditions"}, "a transition", context);
  }
  AnimatorController::Transition transition{ReadStateName(json, "to", controller, context), std::nullopt, {}};
  // For a state's own transition the check above has already refused "toSelf", so this yields
  // false there.
  transition.toSelf = ReadMember<bool>(json, "toSelf", context, false);
  // Absent and 0 differ: without an exit time only the conditions count, while 0 is an exit time
  // that is met as soon as the state is entered.
  if (FindMember(json, "exitTime")) {
    transition.exitTime = ReadMember<float>(json, "exitTime", context, std::nullopt);
    if (*transition.exitTime < 0) {
      LoadContext::Member member(context, "exitTime");
      context.Fail("an exit time of 0 or more");
    }
  }
  if (const Json* conditions = FindMember(json, "conditions")) {
    LoadContext::Member member(context, "conditions");
    if (!conditions->is_object()) context.Fail("an object of parameter name to the value it needs");
    for (const auto& [name, value] : conditions->items()) {
      LoadContext::Member item(context, name);
      int parameter = controller.FindParameter(Animator::StringToHash(name));
      // The id alone is not enough: a misspelt name could hash to the id of a real parameter, so
      // the names are compared too.
      if (parameter < 0 || controller.parameters()[parameter].name != name) {
        context.Fail("the name of a parameter of this controller (\"" + name + "\" is not one)");
      }
      bool needed = false;
      FieldCodec<bool>::Read(value, needed, context);
      // Taking a transition clears the triggers it names, so a condition on an unset trigger has
      // no use and is refused.
      if (controller.parameters()[parameter].type == AnimatorController::ParameterType::Trigger && !needed) {
        context.Fail("true (a trigger condition waits for the trigger to be set)");
      }
      transition.conditions.push_back({parameter, needed});
    }
  }
  // With neither, Animator::CanTake would hold at once and the transition would fire at the first
  // chance.
  if (!transition.exitTime && transition.conditions.empty()) {
    context.Fail("a transition with conditions or an exit time");
  }
  return transition;
}

std::vector<AnimatorController::Transition> ReadTransitions(const Json& json, std::string_view name,
                                                            const AnimatorController& controller,
                                                            LoadContext& context) {
  const Json& list = ReadArray(json, name, context);
  LoadContext::Member member(context, name);
  std::vector<AnimatorController::Transition> transitions;
  for (size_t i = 0; i < list.size(); ++i) {
    LoadContext::Member item(context, i);
    transitions.push_back(ReadTransition(list[i], name == "anyState", controller, context));
  }
  return transitions;
}

// `length` must already be checked, as event times are measured against it. Both ends are allowed;
// in a looping clip an event at `length` falls at the same moment as one at 0 in the next pass.
std::vector<AnimatorController::Event> ReadEvents(const Json& json, float length, LoadContext& context) {
  const Json& list = ReadArray(json, "events", context);
  LoadContext::Member member(context, "events");
  std::vector<AnimatorController::Event> events;
  for (size_t i = 0; i < list.size(); ++i) {
    LoadContext::Member item(context, i);
    RequireObject(list[i], {"time", "function"}, "an animation event", context);
    AnimatorController::Event event{ReadMember<float>(list[i], "time", context, std::nullopt),
                                    ReadMember<std::string>(list[i], "function", context, std::nullopt)};
    if (event.time < 0 || event.time > length) {
      LoadContext::Member at(context, "time");
      context.Fail("a time within the clip, 0 to its length " + std::to_string(length));
    }
    if (event.function.empty()) {
      LoadContext::Member at(context, "function");
      context.Fail("the name of a method");
    }
    events.push_back(std::move(event));
  }
  // Animator::RunEvents walks the list in order, so sorting makes events run by time within a
  // pass. The stable sort keeps the file's order for equal times.
  std::stable_sort(events.begin(), events.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
  return events;
}

}  // namespace

std::shared_ptr<const AnimatorController> AnimatorController::Load(std::string_view resourcePath) {
  std::string relative = std::string(resourcePath) + ".json";
  std::string file = (Resources::root() / relative).string();
  auto json = Resources::ReadJson(relative);
  // An empty result from ReadJson is reported here against the document root.
  if (!json) throw LoadError(file, "$", "an existing animator controller file");
  return Parse(*json, file);
}

std::shared_ptr<const AnimatorController> AnimatorController::Parse(const platform::Json& json,
                                                                    const std::string& fileName) {
  LoadContext context;
  context.file = fileName;
  RequireObject(json, {"parameters", "defaultState", "states", "anyState"}, "an animator controller", context);
  auto controller = std::make_shared<AnimatorController>();
  controller->_parameters = ReadParameters(json, context);

  // Names first, so that transitions may lead to states listed after them.
  const Json& states = ReadArray(json, "states", context);
  {
    LoadContext::Member member(context, "states");
    // The default state index starts at 0, so at least one state has to exist. A missing "states"
    // member arrives here as an empty array and fails in the same way.
    if (states.empty()) context.Fail("at least one state");
    for (size_t i = 0; i < states.size(); ++i) {
      LoadContext::Member item(context, i);
      RequireObject(states[i], {"name", "length", "loop", "events", "transitions"}, "a state", context);
      auto name = ReadMember<std::string>(states[i], "name", context, std::nullopt);
      if (controller->FindState(name) >= 0) {
        LoadContext::Member at(context, "name");
        context.Fail("a state name not used before (\"" + name + "\" is)");
      }
      // Only the name is real at this point; the length of 0 and the empty lists are filled in by
      // the next loop.
      controller->_states.push_back({std::move(name), 0, false, {}, {}});
    }
    for (size_t i = 0; i < states.size(); ++i) {
      LoadContext::Member item(context, i);
      // The reference stays valid because no state is added during this loop.
      State& state = controller->_states[i];
      state.length = ReadMember<float>(states[i], "length", context, std::nullopt);
      // Written as a negated comparison so that NaN fails too. Animator divides by this length, so
      // it must not be 0.
      if (!(state.length >= MinLength)) {
        LoadContext::Member at(context, "length");
        context.Fail("a clip length of at least a millisecond");
      }
      state.loop = ReadMember<bool>(states[i], "loop", context, false);
      // Reads the length set above, so it cannot move ahead of it.
      state.events = ReadEvents(states[i], state.length, context);
      state.transitions = ReadTransitions(states[i], "transitions", *controller, context);
    }
  }
  controller->_anyState = ReadTransitions(json, "anyState", *controller, context);
  // Without the member, `_defaultState` keeps its 0, the first state.
  if (FindMember(json, "defaultState")) {
    controller->_defaultState = ReadStateName(json, "defaultState", *controller, context);
  }
  return controller;
}

// Returns the first match; ReadParameters has made sure that ids are unique.
int AnimatorController::FindParameter(int id) const {
  for (size_t i = 0; i < _parameters.size(); ++i) {
    if (_parameters[i].id == id) return static_cast<int>(i);
  }
  return -1;
}

// Also used by Parse while the list is still growing, where a hit means that the name is a
// duplicate.
int AnimatorController::FindState(std::string_view name) const {
  for (size_t i = 0; i < _states.size(); ++i) {
    if (_states[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace engine
