#pragma once

#include <memory>

#include "engine/core/Texture2D.h"
#include "engine/core/Vector2.h"

namespace engine {

// A region of a texture, in pixels from the texture's top-left corner.
struct Sprite {
  std::shared_ptr<const Texture2D> texture;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  Vector2 pivot;  // in fractions of the region from its bottom-left corner: (0.5, 0.5) is its centre

  // A sprite over the whole texture.
  static Sprite Whole(std::shared_ptr<const Texture2D> texture, Vector2 pivot) {
    int w = texture->width(), h = texture->height();
    return Sprite{std::move(texture), 0, 0, w, h, pivot};
  }
};

}  // namespace engine
