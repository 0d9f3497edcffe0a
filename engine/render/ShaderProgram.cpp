/*
 * Builds a GL program from two sources and sets its uniforms by name. The constructor compiles,
 * links and throws with the driver's log on failure. Use must come before Set, because the
 * glUniform calls write to the program in use.
 */
#include "engine/render/ShaderProgram.h"

#include <stdexcept>
#include <string>

#include "engine/render/Gl.h"

namespace engine {
namespace {

GLuint Compile(GLenum kind, std::string_view source) {
  GLuint shader = glCreateShader(kind);
  const char* text = source.data();
  GLint length = static_cast<GLint>(source.size());
  // The length is passed because a string_view needn't end in a zero byte.
  glShaderSource(shader, 1, &text, &length);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
    glDeleteShader(shader);
    throw std::runtime_error(std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                             " shader does not compile: " + log);
  }
  return shader;
}

}  // namespace

ShaderProgram::ShaderProgram(std::string_view vertexSource, std::string_view fragmentSource) {
  GLuint vertex = Compile(GL_VERTEX_SHADER, vertexSource);
  GLuint fragment = 0;
  try {
    fragment = Compile(GL_FRAGMENT_SHADER, fragmentSource);
  } catch (...) {
    // The constructor hasn't finished, so no destructor will free the vertex shader.
    glDeleteShader(vertex);
    throw;
  }
  _program = glCreateProgram();
  glAttachShader(_program, vertex);
  glAttachShader(_program, fragment);
  // Locations bound here take effect at the link, so these calls must precede it. Names a shader
  // lacks, such as aNormal in the overlay, are ignored.
  glBindAttribLocation(_program, 0, "aPosition");
  glBindAttribLocation(_program, 1, "aNormal");
  glBindAttribLocation(_program, 2, "aUv");
  glBindAttribLocation(_program, 3, "aPaint");
  glLinkProgram(_program);
  // An attached shader is merely marked for deletion and goes when the program does.
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint ok = 0;
  glGetProgramiv(_program, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(_program, sizeof(log), nullptr, log);
    // Deleted by hand, as a throwing constructor never reaches the destructor.
    glDeleteProgram(_program);
    throw std::runtime_error(std::string("shader program does not link: ") + log);
  }
}

ShaderProgram::~ShaderProgram() { glDeleteProgram(_program); }

void ShaderProgram::Use() const { glUseProgram(_program); }

// Asks the driver once per name. A name that isn't an active uniform gives -1, which is cached as
// well, and GL silently ignores values set there.
int32_t ShaderProgram::Location(const char* name) {
  auto it = _locations.find(name);
  if (it == _locations.end()) it = _locations.emplace(name, glGetUniformLocation(_program, name)).first;
  return it->second;
}

void ShaderProgram::Set(const char* name, const Matrix4& value) {
  // GL_FALSE means no transposing: the array is read column by column.
  glUniformMatrix4fv(Location(name), 1, GL_FALSE, value.m);
}
void ShaderProgram::Set(const char* name, const Vector3& value) { glUniform3f(Location(name), value.x, value.y, value.z); }
void ShaderProgram::Set(const char* name, const Color& value) {
  glUniform4f(Location(name), value.r, value.g, value.b, value.a);
}
void ShaderProgram::Set(const char* name, float x, float y) { glUniform2f(Location(name), x, y); }
void ShaderProgram::Set(const char* name, float value) { glUniform1f(Location(name), value); }
void ShaderProgram::Set(const char* name, int value) { glUniform1i(Location(name), value); }

}  // namespace engine
