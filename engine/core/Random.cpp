#include "engine/core/Random.h"

namespace engine {
namespace {
std::mt19937& Generator() {
  static std::mt19937 generator(12345u);
  return generator;
}
}  // namespace

void Random::InitState(uint32_t seed) { Generator().seed(seed); }

// Written out rather than std::uniform_*_distribution, whose results differ
// between standard libraries: a seed must replay the same everywhere.
float Random::value() { return static_cast<float>(Generator()() / 4294967295.0); }

float Random::Range(float min, float max) { return min + (max - min) * value(); }

int Random::Range(int min, int max) {
  if (max <= min) return min;
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
  uint64_t limit = (uint64_t{1} << 32) / span * span;  // reject the biased tail
  uint64_t draw;
  do {
    draw = Generator()();
  } while (draw >= limit);
  return static_cast<int>(min + static_cast<int64_t>(draw % span));
}

std::mt19937& Random::generator() { return Generator(); }

}  // namespace engine
