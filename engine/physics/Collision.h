#pragma once

#include <vector>

#include "engine/physics/ContactPoint.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

// What a contact hook learns about the other side. Valid for the hook's call
// only. Exit hooks carry no contact points.
struct Collision {
  Collider* collider = nullptr;  // the other collider
  std::vector<ContactPoint> contacts;

  GameObject& gameObject() const;
  Transform& transform() const;
  Rigidbody* rigidbody() const;  // the other collider's body, or null when it is static
  int contactCount() const { return static_cast<int>(contacts.size()); }
  // std::out_of_range for an index outside 0..contactCount()-1.
  const ContactPoint& GetContact(int index) const;
};

}  // namespace engine
