#pragma once

#include <memory>

#include "engine/core/StaticState.h"

namespace sdk {

// One instance of a plain class, made with its default constructor on first
// use. No lock: main thread only.
template <class T>
class Singleton {
 public:
  static T& Instance() {
    if (!_instance) {
      static const bool resetRegistered = engine::StaticState::AddResetForTests([] { _instance.reset(); });
      (void)resetRegistered;
      _instance = std::make_unique<T>();
    }
    return *_instance;
  }
  // Destroys the instance now: one that listens to the engine goes before
  // the engine does, not among the statics at exit.
  static void Destroy() { _instance.reset(); }

 private:
  static inline std::unique_ptr<T> _instance;
};

}  // namespace sdk
