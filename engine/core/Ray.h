/*
 * Turns an origin and a direction into points at given distances.
 */
#pragma once

#include "engine/core/Vector3.h"

namespace engine {

struct Ray {
  Vector3 origin;
  Vector3 direction;  // unit length

  Ray() = default;
  // Only this constructor normalizes; writing direction directly must keep unit length, or
  // GetPoint distances stretch.
  Ray(const Vector3& o, const Vector3& d) : origin(o), direction(d.normalized()) {}
  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
