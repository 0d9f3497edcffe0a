#pragma once

#include <cstdint>
#include <random>

namespace engine {

// The engine's random source: one seedable generator for the run, so the same
// seed and inputs give the same match.
class Random {
 public:
  static void InitState(uint32_t seed);
  // Uniform in [min, max], both ends included.
  static float Range(float min, float max);
  // Uniform in [min, max), the upper end excluded; min when max <= min.
  static int Range(int min, int max);
  // Uniform in [0, 1].
  static float value();
  static std::mt19937& generator();
};

}  // namespace engine
