#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace engine {

class MissingReferenceError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// A weak handle to an engine object. It reads as empty once its object has
// been destroyed, so remembering an object can never reach freed memory.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) : _object(object) {
    if (object) _alive = object->liveness();
  }
  Ref(T& object) : Ref(&object) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : Ref(other.Get()) {}

  T* Get() const { return _alive.expired() ? nullptr : _object; }
  T* operator->() const { return &Required(); }
  T& operator*() const { return Required(); }
  explicit operator bool() const { return Get() != nullptr; }

  bool operator==(const Ref& other) const { return Get() == other.Get(); }
  bool operator==(const T* other) const { return Get() == other; }

  void Reset() {
    _object = nullptr;
    _alive.reset();
  }

 private:
  T& Required() const {
    T* object = Get();
    if (!object) throw MissingReferenceError("the referenced object is missing or was destroyed");
    return *object;
  }

  T* _object = nullptr;
  std::weak_ptr<const char> _alive;
};

}  // namespace engine
