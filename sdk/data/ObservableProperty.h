#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace sdk {

// A value holder that reports every write, also of an equal value, to its
// callbacks with (previous, new) before it stores the new value, so a
// callback reading Value() still sees the previous one.
template <class T>
class ObservableProperty {
 public:
  using Callback = std::function<void(const T& previous, const T& current)>;

  ObservableProperty() = default;
  explicit ObservableProperty(T initialValue) : value(std::move(initialValue)) {}

  const T& Value() const { return value; }
  void SetValue(T newValue) {
    // A copy, so that a callback may add or remove callbacks.
    const std::vector<Callback> callbacks = OnValueChanged;
    for (const Callback& callback : callbacks) callback(value, newValue);
    value = std::move(newValue);
  }
  operator const T&() const { return value; }

  std::vector<Callback> OnValueChanged;

 private:
  T value{};
};

}  // namespace sdk
