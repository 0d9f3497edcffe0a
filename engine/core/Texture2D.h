#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Color32.h"

namespace engine {

// A headless RGBA8 image: pixels in rows from the top, PNG in and out. The
// GPU texture of the windowed renderer is engine/render's Texture.
class Texture2D {
 public:
  // Sides are limited so that a size read from outside cannot ask for an
  // allocation the process cannot make (16384² RGBA8 is 1 GiB).
  static constexpr int MaxSize = 16384;
  // Images decoded from bytes (downloads, caches) are held to less: a PNG
  // of a few bytes can declare any size, and decoding it takes the memory
  // and the time of that size.
  static constexpr int MaxImageSize = 4096;

  // Transparent black. std::invalid_argument for a side outside 1 to MaxSize.
  Texture2D(int width, int height);

  int width() const { return _width; }
  int height() const { return _height; }
  const std::string& name() const { return _name; }
  void SetName(std::string name) { _name = std::move(name); }
  const std::vector<uint8_t>& pixels() const { return _pixels; }  // RGBA, row after row

  // std::out_of_range outside the texture.
  Color32 GetPixel(int x, int y) const;
  void SetPixel(int x, int y, Color32 color);

  std::vector<uint8_t> EncodeToPNG() const;
  // Replaces size and pixels with the decoded PNG image. False, with the
  // texture unchanged, for bytes that are not a PNG (other formats are not
  // read) or one whose header declares a side over MaxImageSize (refused
  // before decoding). Any thread, for a texture no other thread uses.
  bool LoadImage(std::span<const uint8_t> bytes);

 private:
  size_t Offset(int x, int y) const;

  std::string _name;
  int _width;
  int _height;
  std::vector<uint8_t> _pixels;
};

}  // namespace engine
