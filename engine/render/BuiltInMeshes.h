#pragma once

#include <vector>

#include "engine/render/RenderMesh.h"

namespace engine {

// The plain shapes every renderer has, unit sized like the colliders: "Box",
// "Sphere", "Capsule", "Cylinder", "Plane" and "Ring". A game registers its
// own meshes with Renderer::RegisterMesh.
class BuiltInMeshes {
 public:
  static std::vector<RenderMesh> All();
};

}  // namespace engine
