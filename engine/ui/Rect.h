#pragma once

#include "engine/core/Vector2.h"

namespace engine {

// An axis-aligned rectangle from its lower-left to its upper-right corner.
struct Rect {
  Vector2 min;
  Vector2 max;

  constexpr bool operator==(const Rect& o) const = default;
  Vector2 center() const { return (min + max) * 0.5f; }
  constexpr bool Contains(const Vector2& p) const {
    return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
  }
};

}  // namespace engine
