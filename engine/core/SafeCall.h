#pragma once

#include <exception>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/Object.h"

namespace engine {

// Runs one hook of one object. An exception it throws is written to the engine
// log and stops only that hook, so one failing component cannot stop the frame.
template <class F>
void SafeCall(const Object& target, const char* hook, F&& call) {
  try {
    call();
  } catch (const std::exception& e) {
    Debug::LogError(target.TypeName() + "." + hook + " threw: " + e.what());
  } catch (...) {
    Debug::LogError(target.TypeName() + "." + hook + " threw an unknown exception");
  }
}

}  // namespace engine
