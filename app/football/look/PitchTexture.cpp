/*
 * Works out the pitch one pixel at a time. Generate turns a pixel into a place on the pitch, picks
 * its stripe, and asks LineDistance how far the nearest line is; that distance becomes the share
 * of white paint laid over the grass. Both looks are written in the same pass, so their lines and
 * grain match exactly. Nothing is random: the same size gives the same picture.
 */
#include "app/football/look/PitchTexture.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

struct Rgb {
  float r, g, b;
};

struct Look {
  Rgb light, dark;
};

// Fresh green for the first league, a drier late-season green for the second.
constexpr std::array<Look, 2> kLooks = {{
    {{0.40f, 0.70f, 0.27f}, {0.33f, 0.61f, 0.22f}},
    {{0.58f, 0.66f, 0.28f}, {0.50f, 0.58f, 0.23f}},
}};
constexpr int kStripes = 12;
constexpr float kLineHalfWidth = 0.07f;  // world units
constexpr float kMargin = 0.5f;  // grass outside the touchlines

float SegmentDistance(float px, float pz, float ax, float az, float bx, float bz) {
  float dx = bx - ax, dz = bz - az;
  // t is how far along the segment the nearest point lies; the clamp makes a point past an end
  // measure to that end. The two ends must differ, or this divides by zero.
  float t = std::clamp(((px - ax) * dx + (pz - az) * dz) / (dx * dx + dz * dz), 0.0f, 1.0f);
  return std::hypot(px - (ax + t * dx), pz - (az + t * dz));
}

// Distance from (x, z), centred on the pitch, to the nearest painted line.
float LineDistance(float x, float z) {
  const float hx = PitchTexture::kLength / 2 - kMargin, hz = PitchTexture::kWidth / 2 - kMargin;
  float d = 1e9f;
  auto segment = [&](float ax, float az, float bx, float bz) { d = std::min(d, SegmentDistance(x, z, ax, az, bx, bz)); };
  auto rectangle = [&](float x0, float z0, float x1, float z1) {
    segment(x0, z0, x1, z0);
    segment(x1, z0, x1, z1);
    segment(x1, z1, x0, z1);
    segment(x0, z1, x0, z0);
  };
  rectangle(-hx, -hz, hx, hz);
  segment(0, -hz, 0, hz);
  // The absolute value leaves only a ring of radius 3. The spots go without it, so their distance
  // turns negative inside and the whole disc is painted.
  d = std::min(d, std::abs(std::hypot(x, z) - 3.0f));
  d = std::min(d, std::hypot(x, z) - 0.12f);  // centre spot, filled
  for (float side : {-1.0f, 1.0f}) {
    // With hx = 14.5, this box reaches in to 10.5, the goal area to 13 and the spot sits at 11.7.
    rectangle(side * hx, -5.6f, side * (hx - 4.0f), 5.6f);  // penalty area
    rectangle(side * hx, -3.8f, side * (hx - 1.5f), 3.8f);  // goal area
    d = std::min(d, std::hypot(x - side * (hx - 2.8f), z) - 0.1f);  // penalty spot
  }
  return d;
}

// Small deterministic per-pixel variation so the grass does not look flat.
float Grain(int x, int y) {
  // Unsigned, because the products are meant to wrap around; signed overflow would be undefined.
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>((h ^ (h >> 16)) & 0xffu) / 255.0f - 0.5f;
}

uint8_t Byte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

PitchTexture PitchTexture::Generate(int halfWidth, int height) {
  PitchTexture texture;
  texture.width = halfWidth * 2;
  texture.height = height;
  texture.rgba.resize(size_t(texture.width) * size_t(height) * 4);
  const float unitsPerPixelX = kLength / static_cast<float>(halfWidth);
  const float unitsPerPixelZ = kWidth / static_cast<float>(height);
  const float feather = std::max(unitsPerPixelX, unitsPerPixelZ);
  for (int py = 0; py < height; ++py) {
    float z = (static_cast<float>(py) + 0.5f) * unitsPerPixelZ - kWidth / 2;
    for (int px = 0; px < halfWidth; ++px) {
      float x = (static_cast<float>(px) + 0.5f) * unitsPerPixelX - kLength / 2;
      int stripe = static_cast<int>((x / kLength + 0.5f) * kStripes);
      // Half paint exactly at the line's edge, 0.07 from its middle, fading over one feather,
      // which is the larger side of a pixel.
      float paint = std::clamp((kLineHalfWidth + feather / 2 - LineDistance(x, z)) / feather, 0.0f, 1.0f);
      for (size_t look = 0; look < kLooks.size(); ++look) {
        Rgb grass = stripe % 2 == 0 ? kLooks[look].light : kLooks[look].dark;
        float grain = 1.0f + 0.06f * Grain(px, py);
        // The second look lands halfWidth pixels further right in the same row.
        size_t at = (size_t(py) * size_t(texture.width) + look * size_t(halfWidth) + size_t(px)) * 4;
        texture.rgba[at + 0] = Byte(grass.r * grain * (1 - paint) + 0.96f * paint);
        texture.rgba[at + 1] = Byte(grass.g * grain * (1 - paint) + 0.97f * paint);
        texture.rgba[at + 2] = Byte(grass.b * grain * (1 - paint) + 0.94f * paint);
        texture.rgba[at + 3] = 255;
      }
    }
  }
  return texture;
}
