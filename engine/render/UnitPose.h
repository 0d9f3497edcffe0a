#pragma once

#include "engine/render/Matrix4.h"

namespace engine {

class Animator;

// How a body with its feet at the origin moves for its Animator's state, in
// its own space: a bobbing lean while running, a wind-up and swing for a
// kick, falling back when hit and rising again, dangling while held, and a
// slow breath when idle. `height` is the body's height in local units.
class UnitPose {
 public:
  static Matrix4 Of(const Animator& animator, float height);
};

}  // namespace engine
