#pragma once

#include <cstdint>

namespace engine {

// A colour of four 8-bit channels, as a texture stores it.
struct Color32 {
  uint8_t r = 0, g = 0, b = 0, a = 0;

  constexpr bool operator==(const Color32& o) const = default;
};

}  // namespace engine
