#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/Color.h"
#include "engine/core/Vector3.h"
#include "engine/render/Matrix4.h"

namespace engine {

// A linked GLSL 3.30 program. A source that does not compile or link throws
// std::runtime_error with the driver's log.
class ShaderProgram {
 public:
  ShaderProgram(std::string_view vertexSource, std::string_view fragmentSource);
  ~ShaderProgram();
  ShaderProgram(const ShaderProgram&) = delete;
  ShaderProgram& operator=(const ShaderProgram&) = delete;

  void Use() const;
  void Set(const char* name, const Matrix4& value);
  void Set(const char* name, const Vector3& value);
  void Set(const char* name, const Color& value);
  void Set(const char* name, float x, float y);
  void Set(const char* name, float value);
  void Set(const char* name, int value);

 private:
  int32_t Location(const char* name);

  uint32_t _program = 0;
  std::map<std::string, int32_t, std::less<>> _locations;
};

}  // namespace engine
