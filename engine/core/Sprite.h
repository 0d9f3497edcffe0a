#pragma once

#include <memory>

#include "engine/core/Texture2D.h"

namespace engine {

// A region of a texture, in pixels from the texture's top-left corner.
struct Sprite {
  std::shared_ptr<const Texture2D> texture;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

}  // namespace engine
