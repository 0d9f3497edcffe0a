/*
 * Uploads a block of RGBA bytes to an OpenGL texture once, at construction, and deletes that
 * texture with the object; Bind attaches it to a numbered texture unit for drawing.
 */
#include "engine/render/Texture.h"

#include <stdexcept>

#include "engine/render/Gl.h"

namespace engine {

Texture::Texture(int width, int height, const std::vector<uint8_t>& rgba) {
  // The upload below reads the pixels through a bare pointer, so their count must match: a 2 × 2
  // picture takes exactly 16 bytes.
  if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * size_t(height) * 4) {
    throw std::invalid_argument("texture pixels do not match its size");
  }
  glGenTextures(1, &_texture);
  glBindTexture(GL_TEXTURE_2D, _texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
}

Texture::~Texture() { glDeleteTextures(1, &_texture); }

void Texture::Bind(int unit) const {
  glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
  glBindTexture(GL_TEXTURE_2D, _texture);
}

}  // namespace engine
