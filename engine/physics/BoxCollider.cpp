/*
 * Checks and stores a box's full side lengths and turns them into the scaled half extents that the
 * physics shape takes.
 */
#include "engine/physics/BoxCollider.h"

#include <cmath>
#include <stdexcept>

#include "engine/core/TypeRegistry.h"

namespace engine {

void BoxCollider::SetSize(Vector3 size) {
  // Written as a negated test so that a NaN side is refused too.
  if (!(size.x >= 0 && size.y >= 0 && size.z >= 0)) throw std::invalid_argument("BoxCollider size must not be negative");
  _size = size;
  ShapeChanged();
}

Collider::Shape BoxCollider::ScaledShape(const Vector3& scale) const {
  Shape shape;
  shape.kind = Shape::Kind::Box;
  // The absolute value keeps a mirroring scale from giving a negative extent: size 2 at scale -3
  // gives 3.
  shape.halfExtents = {std::abs(_size.x * scale.x) / 2, std::abs(_size.y * scale.y) / 2, std::abs(_size.z * scale.z) / 2};
  shape.center = Vector3::Scale(center(), scale);
  return shape;
}

void BoxCollider::Register() {
  TypeRegistry::Instance()
      .Register<BoxCollider, Collider>("Engine.BoxCollider")
      .Property("size", &BoxCollider::size, &BoxCollider::SetSize);
}

}  // namespace engine
