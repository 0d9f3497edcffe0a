#pragma once

#include "engine/core/Vector3.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct RaycastHit {
  Vector3 point;
  Vector3 normal;
  float distance = 0;
  Collider* collider = nullptr;  // never null in a hit

  GameObject& gameObject() const;
  Transform& transform() const;
  Rigidbody* rigidbody() const;
};

}  // namespace engine
