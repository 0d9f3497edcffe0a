#pragma once

#include <stdexcept>
#include <string>

namespace platform {

// Text that is not JSON, holds a number out of range, or nests deeper than
// MaxJsonDepth. `jsonPath` is where the parse stopped ("$.a[3]").
class JsonParseError : public std::runtime_error {
 public:
  explicit JsonParseError(const std::string& what, std::string jsonPath = "$")
      : std::runtime_error(what), _jsonPath(std::move(jsonPath)) {}

  const std::string& jsonPath() const { return _jsonPath; }

 private:
  std::string _jsonPath;
};

}  // namespace platform
