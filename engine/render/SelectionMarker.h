#pragma once

#include "engine/core/Color.h"
#include "engine/core/Vector3.h"

namespace engine {

// A ring on the ground around the object the player holds.
struct SelectionMarker {
  Vector3 position;  // its y is ignored: the ring lies on the ground
  float radius = 0.8f;
  Color color{1.0f, 0.9f, 0.2f, 0.9f};
};

}  // namespace engine
