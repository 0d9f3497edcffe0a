#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Vector2.h"

// The pitch's "PitchStripes" texture, made procedurally: two looks of a striped
// pitch with its white lines, side by side. A plane shows one half; a texture
// offset of (0.5, 0) moves it to the second look (the league's pitch).
struct PitchTexture {
  static constexpr const char* kName = "PitchStripes";
  // Each half is drawn for a pitch of this many world units (x by z), so that
  // the circles stay round on a plane scaled to that size: the game's pitch.
  static constexpr float kLength = 30;
  static constexpr float kWidth = 20;
  static constexpr engine::Vector2 kUvScale{0.5f, 1.0f};

  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;

  static PitchTexture Generate(int halfWidth = 1024, int height = 680);
};
