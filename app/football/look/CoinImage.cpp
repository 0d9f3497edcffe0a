/*
 * Paints the coin pixel by pixel from distances to the centre, so its proportions hold at any
 * size, while the rim and the outline soften over about one pixel. Each pixel starts as gold, is
 * pulled toward the rim colour, then toward the highlight, and gets its alpha last.
 */
#include "app/football/look/CoinImage.h"

#include <algorithm>
#include <cmath>

namespace {

struct Rgb {
  float r, g, b;
};

constexpr Rgb kGold{0.98f, 0.78f, 0.2f};
constexpr Rgb kRim{0.8f, 0.52f, 0.08f};
constexpr Rgb kShine{1.0f, 0.95f, 0.7f};

// 0 inside `edge`, 1 outside, over a pixel's width.
float Step(float edge, float r, float pixel) { return std::clamp((r - edge) / pixel + 0.5f, 0.0f, 1.0f); }

uint8_t Byte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

CoinImage CoinImage::Generate(int size) {
  CoinImage image;
  image.size = size;
  image.rgba.resize(size_t(size) * size_t(size) * 4);
  const float pixel = 1.0f / static_cast<float>(size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      // Pixel centres, not corners, so the coin sits evenly in the square: at size 128, u runs
      // from -0.496 to 0.496.
      float u = (static_cast<float>(x) + 0.5f) * pixel - 0.5f, v = (static_cast<float>(y) + 0.5f) * pixel - 0.5f;
      float r = std::hypot(u, v);
      float rim = Step(0.39f, r, pixel);                                        // 1 on the rim
      float ring = 1 - std::clamp(std::abs(r - 0.27f) / 0.025f, 0.0f, 1.0f);  // the inner ring
      float shine = std::clamp(1 - std::hypot(u + 0.14f, v + 0.14f) / 0.2f, 0.0f, 1.0f) * 0.6f;  // upper left
      Rgb c{kGold.r + (kRim.r - kGold.r) * std::max(rim, ring * 0.7f),
            kGold.g + (kRim.g - kGold.g) * std::max(rim, ring * 0.7f),
            kGold.b + (kRim.b - kGold.b) * std::max(rim, ring * 0.7f)};
      c = {c.r + (kShine.r - c.r) * shine, c.g + (kShine.g - c.g) * shine, c.b + (kShine.b - c.b) * shine};
      size_t at = (size_t(y) * size_t(size) + size_t(x)) * 4;
      image.rgba[at + 0] = Byte(c.r);
      image.rgba[at + 1] = Byte(c.g);
      image.rgba[at + 2] = Byte(c.b);
      // The outline at 0.47 stops short of the square's edge at 0.5, so the soft border is not cut
      // off.
      image.rgba[at + 3] = Byte(1 - Step(0.47f, r, pixel));
    }
  }
  return image;
}
