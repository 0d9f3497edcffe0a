#pragma once

#include "engine/core/Color.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

namespace engine {

// A translucent rectangle on the ground with a brighter border: where a
// dragged object may be put down.
struct DragPlaneHint {
  Vector3 center;  // its y is ignored
  Vector2 size{10, 10};  // along x and z
  Color color{1.0f, 1.0f, 1.0f, 0.16f};
  Color borderColor{1.0f, 1.0f, 1.0f, 0.7f};
};

}  // namespace engine
