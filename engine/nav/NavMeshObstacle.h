#pragma once

#include "engine/nav/NavMeshVolume.h"

namespace engine {

// A static obstacle carved out of the navigation mesh with room for the agent
// radius around it: goal posts, walls. Its box blocks only up to its height:
// agents pass under one that leaves them room.
class NavMeshObstacle final : public NavMeshVolume {
 public:
  bool isObstacle() const override { return true; }

  static void Register();
};

}  // namespace engine
