#pragma once

#include <cstdint>
#include <random>

namespace sdk {

// A seedable random source for the SDK's pickers and list helpers. Virtual so
// that a caller (or a test) can script the values it draws.
class RandomSource {
 public:
  RandomSource() : _generator(std::random_device{}()) {}
  explicit RandomSource(uint32_t seed) : _generator(seed) {}
  virtual ~RandomSource() = default;

  // Uniform in [0, maxExclusive); 0 when maxExclusive <= 0.
  virtual int Next(int maxExclusive) {
    if (maxExclusive <= 0) return 0;
    return std::uniform_int_distribution<int>(0, maxExclusive - 1)(_generator);
  }
  // Uniform in [0, 1).
  virtual double NextDouble() { return std::uniform_real_distribution<double>(0.0, 1.0)(_generator); }

 private:
  std::mt19937 _generator;
};

}  // namespace sdk
