/*
 * Keeps an image as one tightly packed byte buffer, four bytes a pixel, and converts it to and
 * from PNG through the stb libraries. Pixel reads and writes both go through Offset, which checks
 * the bounds and finds the byte. Loading checks the header first, then decodes into a temporary
 * buffer, and touches the members only once decoding has succeeded.
 */
#include "engine/core/Texture2D.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <stdexcept>
#include <string>

namespace engine {

namespace {

constexpr int Channels = 4;

bool IsValidSize(int width, int height) {
  return width >= 1 && height >= 1 && width <= Texture2D::MaxSize && height <= Texture2D::MaxSize;
}

// The caller guarantees four bytes from `at`, as the span is not checked. Bytes 0, 0, 4, 0 give 4
// << 8 = 1024.
uint32_t BigEndian(std::span<const uint8_t> bytes, size_t at) {
  return uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 | uint32_t(bytes[at + 2]) << 8 | bytes[at + 3];
}

// The PNG signature and a first IHDR chunk whose size fits, read before the
// decoder sees the bytes, so a small file cannot make it allocate a huge image.
bool IsPngOfValidSize(std::span<const uint8_t> bytes) {
  static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  static constexpr uint8_t kHeader[8] = {0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  // 24 bytes are the signature (8), the chunk's length and type (8), then width at 16 and height
  // at 20, so the reads below stay in range.
  if (bytes.size() < 24 || !std::equal(kSignature, kSignature + 8, bytes.begin()) ||
      !std::equal(kHeader, kHeader + 8, bytes.begin() + 8)) {
    return false;
  }
  uint32_t width = BigEndian(bytes, 16), height = BigEndian(bytes, 20);
  return width >= 1 && height >= 1 && width <= uint32_t(Texture2D::MaxImageSize) &&
         height <= uint32_t(Texture2D::MaxImageSize);
}

void AppendBytes(void* context, void* data, int size) {
  auto* bytes = static_cast<std::vector<uint8_t>*>(context);
  const auto* begin = static_cast<const uint8_t*>(data);
  bytes->insert(bytes->end(), begin, begin + size);
}

}  // namespace

Texture2D::Texture2D(int width, int height) : _width(width), _height(height) {
  if (!IsValidSize(width, height)) {
    throw std::invalid_argument("texture size " + std::to_string(width) + " x " + std::to_string(height) +
                                " is outside 1 to " + std::to_string(MaxSize));
  }
  _pixels.assign(size_t(width) * size_t(height) * Channels, 0);
}

size_t Texture2D::Offset(int x, int y) const {
  if (x < 0 || y < 0 || x >= _width || y >= _height) {
    throw std::out_of_range("pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is outside the texture");
  }
  // In a texture 10 wide, pixel (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
  return (size_t(y) * size_t(_width) + size_t(x)) * Channels;
}

Color32 Texture2D::GetPixel(int x, int y) const {
  const uint8_t* p = _pixels.data() + Offset(x, y);
  return {p[0], p[1], p[2], p[3]};
}

void Texture2D::SetPixel(int x, int y, Color32 color) {
  uint8_t* p = _pixels.data() + Offset(x, y);
  p[0] = color.r;
  p[1] = color.g;
  p[2] = color.b;
  p[3] = color.a;
}

std::vector<uint8_t> Texture2D::EncodeToPNG() const {
  std::vector<uint8_t> png;
  // The stride is exactly one row of pixels because rows have no padding; a zero result means
  // failure.
  if (!stbi_write_png_to_func(AppendBytes, &png, _width, _height, Channels, _pixels.data(), _width * Channels)) {
    throw std::runtime_error("cannot encode the texture as PNG");
  }
  return png;
}

bool Texture2D::LoadImage(std::span<const uint8_t> bytes) {
  // The decoder takes its length as an int, so longer input is refused before the cast.
  if (!IsPngOfValidSize(bytes) || bytes.size() > size_t(INT_MAX)) return false;
  const int length = static_cast<int>(bytes.size());
  int width = 0, height = 0, channels = 0;
  // Asking for four channels makes the decoder expand grey or RGB images to RGBA; `channels`
  // receives the file's own count and must not size the copy.
  std::unique_ptr<stbi_uc, decltype(&stbi_image_free)> decoded(
      stbi_load_from_memory(bytes.data(), length, &width, &height, &channels, Channels), stbi_image_free);
  // A valid header can still precede damaged data, which ends here with the old image intact.
  if (!decoded) return false;
  _pixels.assign(decoded.get(), decoded.get() + size_t(width) * size_t(height) * Channels);
  _width = width;
  _height = height;
  return true;
}

}  // namespace engine
