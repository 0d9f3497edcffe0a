#pragma once

#include "engine/core/Vector3.h"

namespace engine {

class Collider;

// One point of a contact, as seen from the object that receives the hook: the
// normal points from the other collider toward this one.
struct ContactPoint {
  Vector3 point;         // in world space, usually meters
  Vector3 normal;        // unit length
  float separation = 0;  // meters apart, negative while the shapes overlap (usually a few centimeters)
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
};

}  // namespace engine
