#pragma once

#include "engine/core/Color.h"
#include "engine/core/Vector3.h"

namespace engine {

// One particle as drawn: a soft round sprite facing the camera, `size` world
// units across.
struct ParticleBillboard {
  Vector3 position;
  float size = 0.3f;
  Color color = Color::white();
};

}  // namespace engine
