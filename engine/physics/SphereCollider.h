#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// Scaled by the largest of the object's three scale factors.
class SphereCollider final : public Collider {
 public:
  // Radius in local space. Usually meters, 0.1 to 1 (default 0.5).
  float radius() const { return _radius; }
  void SetRadius(float radius);  // >= 0, else std::invalid_argument

  Shape ScaledShape(const Vector3& scale) const override;

  static void Register();

 private:
  float _radius = 0.5f;
};

}  // namespace engine
