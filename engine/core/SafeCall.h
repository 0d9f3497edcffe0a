#pragma once

#include <exception>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/Object.h"

namespace engine {

// Runs one hook of one object. An exception it throws is written to the engine
// log and stops only that hook, so one failing component cannot stop the frame.
// Returns whether the hook ran to its end.
template <class F>
bool SafeCall(const Object& target, const char* hook, F&& call) {
  try {
    call();
    return true;
  } catch (const std::exception& e) {
    Debug::LogError(target.TypeName() + "." + hook + " threw: " + e.what());
  } catch (...) {
    Debug::LogError(target.TypeName() + "." + hook + " threw an unknown exception");
  }
  return false;
}

}  // namespace engine
