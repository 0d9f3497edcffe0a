#pragma once

#include <cstdint>
#include <vector>

namespace engine {

// An RGBA8 texture with mipmaps, repeating in both directions.
class Texture {
 public:
  Texture(int width, int height, const std::vector<uint8_t>& rgba);
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  void Bind(int unit) const;
  uint32_t id() const { return _texture; }

 private:
  uint32_t _texture = 0;
};

}  // namespace engine
