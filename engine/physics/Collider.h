#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Vector3.h"

namespace engine {

class Rigidbody;

// Base of the collider shapes. A collider on an object with a Rigidbody (or
// below one) is part of that body; any other collider is static and follows
// its transform. A trigger has no contact response: it raises OnTriggerEnter
// and OnTriggerExit on both objects instead of the collision hooks. Sizes are
// in the object's local space and scale with it: usually meters, from about
// 0.1 (a ball) to a few meters (a unit's capsule, a goal's box).
class Collider : public Component {
 public:
  // The shape in world scale, placed at `center` from the object's origin.
  struct Shape {
    enum class Kind { Box, Sphere, Capsule };
    Kind kind = Kind::Box;
    Vector3 halfExtents;  // Box, meters
    float radius = 0;     // Sphere, Capsule, meters
    float height = 0;     // Capsule, caps included, meters
    int axis = 1;         // Capsule: 0 x, 1 y, 2 z
    Vector3 center;       // meters from the object's origin
    bool operator==(const Shape&) const = default;
  };

  bool isTrigger() const { return _isTrigger; }
  void SetTrigger(bool trigger);
  // Offset of the shape from the object's origin, in local space. Usually
  // meters, zero or within a meter or two (default zero).
  Vector3 center() const { return _center; }
  void SetCenter(Vector3 center);

  // The Rigidbody in the world this collider belongs to, or null (static, or a trigger).
  Rigidbody* attachedRigidbody() const;

  virtual Shape ScaledShape(const Vector3& scale) const = 0;

  void OnEnable() override;
  void OnDisable() override;

  static void Register();

 protected:
  // Every setter of a size calls this, so the world rebuilds the body's shape.
  void ShapeChanged();

 private:
  friend class PhysicsWorld;

  bool _isTrigger = false;
  Vector3 _center;
  uint64_t _physicsId = 0;  // registration order in the world; 0 while not in it
};

}  // namespace engine
