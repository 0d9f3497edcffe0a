/*
 * Checks and stores the radius, and turns it with the collider's center into a scaled sphere on
 * request.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/TypeRegistry.h"

namespace engine {

void SphereCollider::SetRadius(float radius) {
  // NaN fails the comparison and is rejected as well.
  if (!(radius >= 0)) throw std::invalid_argument("SphereCollider radius must not be negative");
  _radius = radius;
  ShapeChanged();
}

Collider::Shape SphereCollider::ScaledShape(const Vector3& scale) const {
  Shape shape;
  shape.kind = Shape::Kind::Sphere;
  // Absolute values keep a mirrored object's radius positive: 0.5 under scale (1, -3, 2) gives
  // 1.5.
  shape.radius = _radius * std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
  shape.center = Vector3::Scale(center(), scale);
  return shape;
}

void SphereCollider::Register() {
  TypeRegistry::Instance()
      .Register<SphereCollider, Collider>("Engine.SphereCollider")
      .Property("radius", &SphereCollider::radius, &SphereCollider::SetRadius);
}

}  // namespace engine
