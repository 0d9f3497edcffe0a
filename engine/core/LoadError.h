#pragma once

#include <stdexcept>
#include <string>

namespace engine {

// A resource file that cannot be used: names the file, the JSON path of the
// bad member ("$.objects[2].components[0].fields.mass") and what was expected.
class LoadError : public std::runtime_error {
 public:
  LoadError(std::string file, std::string jsonPath, std::string expected)
      : std::runtime_error(file + ": " + jsonPath + ": expected " + expected),
        _file(std::move(file)),
        _jsonPath(std::move(jsonPath)),
        _expected(std::move(expected)) {}

  const std::string& file() const { return _file; }
  const std::string& jsonPath() const { return _jsonPath; }
  const std::string& expected() const { return _expected; }

 private:
  std::string _file;
  std::string _jsonPath;
  std::string _expected;
};

}  // namespace engine
