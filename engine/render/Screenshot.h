#pragma once

#include <filesystem>

namespace engine {

// Reads back what has been drawn into the current framebuffer (before the
// buffers are swapped) and writes it as an RGB PNG, top row first. Throws
// std::runtime_error when the file cannot be written.
struct Screenshot {
  static void Capture(int width, int height, const std::filesystem::path& file);
};

}  // namespace engine
