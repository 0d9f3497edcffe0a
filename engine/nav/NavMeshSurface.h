#pragma once

#include "engine/nav/NavMeshVolume.h"

namespace engine {

// Ground for the navigation mesh: the faces of its box that are flat enough
// are walkable (the top of a pitch's floor box, a ramp).
class NavMeshSurface final : public NavMeshVolume {
 public:
  bool isObstacle() const override { return false; }

  static void Register();
};

}  // namespace engine
