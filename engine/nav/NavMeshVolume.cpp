/*
 * Shared part of the boxes that feed the navigation mesh: it adds itself to NavWorld while enabled
 * and turns its local center and size into world corners.
 */
#include "engine/nav/NavMeshVolume.h"

#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/nav/NavWorld.h"

namespace engine {

void NavMeshVolume::SetSize(Vector3 size) {
  // The negated test also rejects NaN, and throwing before the assignment keeps the old size.
  if (!(size.x >= 0 && size.y >= 0 && size.z >= 0)) throw std::invalid_argument(TypeName() + " size must not be negative");
  _size = size;
}

std::array<Vector3, 8> NavMeshVolume::WorldCorners() const {
  std::array<Vector3, 8> corners;
  for (size_t i = 0; i < corners.size(); ++i) {
    // The bits of the index pick the sides, in the order NavMeshBuilder's triangle table expects.
    // Index 5 is +x, -y, +z: size (4, 2, 6) gives the offset (2, -1, 3).
    Vector3 unit{i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f};
    corners[i] = transform().TransformPoint(_center + Vector3::Scale(unit, _size));
  }
  return corners;
}

void NavMeshVolume::OnEnable() { gameObject().scene().engine().GetModule<NavWorld>().Add(*this); }

void NavMeshVolume::OnDisable() {
  // Skipped when the engine has no NavWorld.
  if (auto* world = gameObject().scene().engine().FindModule<NavWorld>()) world->Remove(*this);
}

void NavMeshVolume::Register() {
  TypeRegistry::Instance()
      .Register<NavMeshVolume, Component>("Engine.NavMeshVolume")
      .Property("center", &NavMeshVolume::center, &NavMeshVolume::SetCenter)
      .Property("size", &NavMeshVolume::size, &NavMeshVolume::SetSize);
}

}  // namespace engine
