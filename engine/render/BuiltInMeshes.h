#pragma once

#include <string>
#include <vector>

#include "engine/render/MeshData.h"

namespace engine {

// A mesh a MeshRenderer can name, with how it casts its blob shadow and
// whether it is drawn as a see-through sheet.
struct BuiltInMesh {
  std::string name;
  MeshData data;
  bool castsShadow = false;
  float shadowRadius = 0;    // in local units
  float shadowBottom = 0;    // local y of the lowest point: a shadow fades as it rises
  bool translucent = false;  // drawn after the solids, without writing depth
  float opacity = 1;         // of its triangles; its lines stay opaque
};

// Besides the plain shapes ("Box", "Sphere", "Capsule", "Cylinder", "Plane",
// "Ring", "GoalFrame") there are the game's own, sized so that an object at
// the content's scale matches its collider: "Pitch" (the ground of a 30 × 20
// pitch and the grass around it, unscaled), "Ball" (a sphere one unit
// across), "GoalNet" (a see-through box of net) and the units "UnitNormal",
// "UnitHeavy" and "UnitLight": bodies with a head, feet at the origin, facing
// +z, built for their root's scale (0.5, 0.7, 0.4).
class BuiltInMeshes {
 public:
  static std::vector<BuiltInMesh> All();
};

}  // namespace engine
