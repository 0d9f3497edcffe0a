#pragma once

#include <limits>
#include <optional>

#include "engine/core/LayerMask.h"
#include "engine/core/Ray.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

// Queries and settings of the running engine's physics world.
class Physics {
 public:
  // The nearest collider along the ray within maxDistance whose object is on a
  // layer of the mask; triggers count. A ray that starts inside a collider
  // does not hit it. maxDistance is along the ray's (unit) direction: usually
  // meters, up to the pitch's few dozen (default no limit).
  static std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance = std::numeric_limits<float>::infinity(),
                                           LayerMask layerMask = LayerMask::Everything());

  // Acceleration of every body that uses gravity. Usually meters per second
  // squared (default 0, -9.81, 0).
  static Vector3 gravity();
  static void SetGravity(const Vector3& gravity);
};

}  // namespace engine
