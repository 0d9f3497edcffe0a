#pragma once

#include <stdexcept>
#include <string>

namespace sdk {

// A DataSave key that holds no value.
class UndefinedKeyException : public std::runtime_error {
 public:
  explicit UndefinedKeyException(const std::string& key)
      : std::runtime_error("YOU ARE TRYING TO ACCESS A KEY THAT DOESN'T EXIST THE SHAMEFUL KEY IS \u2192 " + key) {}
};

}  // namespace sdk
