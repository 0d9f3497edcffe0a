#pragma once

#include <memory>

namespace sdk {

// One instance of a plain class, made with its default constructor on first
// use. No lock: main thread only.
template <class T>
class Singleton {
 public:
  static T& Instance() {
    if (!_instance) _instance = std::make_unique<T>();
    return *_instance;
  }

 private:
  static inline std::unique_ptr<T> _instance;
};

}  // namespace sdk
