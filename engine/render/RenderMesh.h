#pragma once

#include <string>

#include "engine/render/MeshData.h"

namespace engine {

// A mesh a MeshRenderer can name, with how it casts its blob shadow and
// whether it is drawn as a see-through sheet.
struct RenderMesh {
  std::string name;
  MeshData data;
  bool castsShadow = false;
  float shadowRadius = 0;    // in local units
  float shadowBottom = 0;    // local y of the lowest point: a shadow fades as it rises
  bool translucent = false;  // drawn after the solids, without writing depth
  float opacity = 1;         // of its triangles; its lines stay opaque
};

}  // namespace engine
