/*
 * Checks a new screen size before storing it, so a refused one such as 0x1920 leaves the old size.
 */
#include "engine/core/Screen.h"

#include <stdexcept>
#include <string>

namespace engine {

void Screen::SetResolution(int width, int height) {
  if (width < 1 || height < 1) {
    throw std::invalid_argument("screen size " + std::to_string(width) + "x" + std::to_string(height) +
                                " is not at least 1x1");
  }
  _width = width;
  _height = height;
}

}  // namespace engine
