#include "engine/render/BuiltInMeshes.h"

namespace engine {

std::vector<RenderMesh> BuiltInMeshes::All() {
  std::vector<RenderMesh> meshes;
  // Boxes are walls and posts here: a blob under a wall would be a dark stain.
  meshes.push_back({"Box", MeshData::Box()});
  meshes.push_back({"Sphere", MeshData::Sphere(), true, 0.5f, -0.5f});
  meshes.push_back({"Capsule", MeshData::Capsule(), true, 0.5f, -1});
  meshes.push_back({"Cylinder", MeshData::Cylinder(), true, 0.5f, -1});
  meshes.push_back({"Plane", MeshData::Plane()});
  meshes.push_back({"Ring", MeshData::Ring()});
  return meshes;
}

}  // namespace engine
