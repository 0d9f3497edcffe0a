#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// A capsule along one local axis; `height` includes both caps. The radius
// scales with the larger of the two other axes' scale factors.
class CapsuleCollider final : public Collider {
 public:
  // Radius in local space. Usually meters, 0.3 to 0.9 for a unit (default 0.5).
  float radius() const { return _radius; }
  void SetRadius(float radius);  // >= 0, else std::invalid_argument
  // Full length along the axis. Usually meters, 1.3 to 3.4 (default 2).
  float height() const { return _height; }
  void SetHeight(float height);  // >= 0, else std::invalid_argument
  int direction() const { return _direction; }
  void SetDirection(int axis);   // 0 x, 1 y, 2 z, else std::invalid_argument

  Shape ScaledShape(const Vector3& scale) const override;

  static void Register();

 private:
  float _radius = 0.5f;
  float _height = 2.0f;
  int _direction = 1;
};

}  // namespace engine
