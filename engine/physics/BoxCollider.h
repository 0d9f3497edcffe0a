#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider final : public Collider {
 public:
  // Full side lengths in local space. Usually meters, 0.1 to a few (default 1).
  Vector3 size() const { return _size; }
  void SetSize(Vector3 size);  // each side >= 0, else std::invalid_argument

  Shape ScaledShape(const Vector3& scale) const override;

  static void Register();

 private:
  Vector3 _size = Vector3::one();
};

}  // namespace engine
