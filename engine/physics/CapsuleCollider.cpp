/*
 * Checks and stores a capsule's radius, height and axis, and works out its scaled shape on
 * request. A setter that accepts its value calls ShapeChanged, while a refused value leaves the
 * old one in place.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/TypeRegistry.h"

namespace engine {

void CapsuleCollider::SetRadius(float radius) {
  // The negated test refuses NaN as well as negative values.
  if (!(radius >= 0)) throw std::invalid_argument("CapsuleCollider radius must not be negative");
  _radius = radius;
  ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
  if (!(height >= 0)) throw std::invalid_argument("CapsuleCollider height must not be negative");
  _height = height;
  ShapeChanged();
}

void CapsuleCollider::SetDirection(int axis) {
  if (axis < 0 || axis > 2) throw std::invalid_argument("CapsuleCollider direction must be 0 (x), 1 (y) or 2 (z)");
  _direction = axis;
  ShapeChanged();
}

Collider::Shape CapsuleCollider::ScaledShape(const Vector3& scale) const {
  const float factors[3] = {std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)};
  const size_t axis = static_cast<size_t>(_direction);
  Shape shape;
  shape.kind = Shape::Kind::Capsule;
  shape.axis = _direction;
  shape.radius = _radius * std::max(factors[(axis + 1) % 3], factors[(axis + 2) % 3]);
  // The height never drops below the two caps. With radius 0.5, height 2, the y axis and scale (3,
  // 1, 1), the radius becomes 1.5 and the height max(2, 3) = 3, which is a ball.
  shape.height = std::max(_height * factors[axis], 2 * shape.radius);
  shape.center = Vector3::Scale(center(), scale);
  return shape;
}

void CapsuleCollider::Register() {
  TypeRegistry::Instance()
      .Register<CapsuleCollider, Collider>("Engine.CapsuleCollider")
      .Property("radius", &CapsuleCollider::radius, &CapsuleCollider::SetRadius)
      .Property("height", &CapsuleCollider::height, &CapsuleCollider::SetHeight)
      .Property("direction", &CapsuleCollider::direction, &CapsuleCollider::SetDirection);
}

}  // namespace engine
