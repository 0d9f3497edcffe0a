/*
 * Reads the back buffer into memory, flips it and writes a PNG, so the frame must be drawn but not
 * yet swapped.
 */
#include "engine/render/Screenshot.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "engine/render/Gl.h"

namespace engine {

void Screenshot::Capture(int width, int height, const std::filesystem::path& file) {
  if (width <= 0 || height <= 0) throw std::invalid_argument("screenshot size must be positive");
  const size_t rowBytes = size_t(width) * 3;
  std::vector<uint8_t> pixels(rowBytes * size_t(height));
  // Rows are packed without padding, as rowBytes assumes. With GL's default alignment of 4, a
  // 5-pixel row of 15 bytes would take 16 and overrun the buffer.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
  // OpenGL's first row is the bottom one.
  for (size_t top = 0, bottom = size_t(height) - 1; top < bottom; ++top, --bottom) {
    // Swaps rows from both ends inwards; an odd height leaves its middle row in place.
    std::swap_ranges(pixels.begin() + static_cast<std::ptrdiff_t>(top * rowBytes),
                     pixels.begin() + static_cast<std::ptrdiff_t>((top + 1) * rowBytes),
                     pixels.begin() + static_cast<std::ptrdiff_t>(bottom * rowBytes));
  }
  if (!stbi_write_png(file.c_str(), width, height, 3, pixels.data(), static_cast<int>(rowBytes))) {
    throw std::runtime_error("cannot write the screenshot " + file.string());
  }
}

}  // namespace engine
