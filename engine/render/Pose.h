#pragma once

#include <functional>

#include "engine/render/Matrix4.h"

namespace engine {

// Where an animated object stands in its Animator's current state.
struct PoseInput {
  float phase = 0;      // 0..1 through the state's clip
  float stateTime = 0;  // seconds in the state
  float height = 0;     // the mesh's height in local units, bottom to top
};

// A pose moves a mesh in its own space (applied after the object's transform).
using Pose = std::function<Matrix4(const PoseInput&)>;

}  // namespace engine
