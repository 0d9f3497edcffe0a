#pragma once

#include <string>
#include <utility>

namespace sdk {

// A named value.
template <class T>
class CustomField {
 public:
  CustomField(std::string key, T value) : Key(std::move(key)), Value(std::move(value)) {}
  std::string Key;
  T Value;
};

}  // namespace sdk
