#pragma once

#include "engine/core/Vector3.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct RaycastHit {
  Vector3 point;       // in world space, usually meters
  Vector3 normal;      // unit length, away from the surface hit
  float distance = 0;  // from the ray's origin to `point`, usually meters
  Collider* collider = nullptr;  // never null in a hit

  GameObject& gameObject() const;
  Transform& transform() const;
  Rigidbody* rigidbody() const;
};

}  // namespace engine
