#pragma once

#include "engine/core/Vector3.h"

namespace engine {

class Collider;

// One point of a contact, as seen from the object that receives the hook: the
// normal points from the other collider toward this one.
struct ContactPoint {
  Vector3 point;
  Vector3 normal;
  float separation = 0;  // negative while the shapes overlap
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
};

}  // namespace engine
