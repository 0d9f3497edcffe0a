#pragma once

#include "engine/core/Color.h"
#include "engine/core/Vector3.h"

namespace engine {

// The sun: Lambert light along `direction` plus an ambient term that blends
// from `groundAmbient` (faces looking down) to `skyAmbient` (faces looking up).
struct DirectionalLight {
  Vector3 direction{0.45f, -1.0f, 0.35f};  // the way the light travels
  Color color{0.70f, 0.67f, 0.61f};
  Color skyAmbient{0.42f, 0.45f, 0.50f};
  Color groundAmbient{0.24f, 0.23f, 0.22f};
};

}  // namespace engine
