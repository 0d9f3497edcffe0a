#pragma once

#include <array>
#include <vector>

#include "engine/core/Vector3.h"
#include "engine/nav/NavMeshBuildSettings.h"

namespace engine {

// Turns boxes into the data of a one-tile Detour navigation mesh with Recast:
// walkable boxes give their flat faces, obstacle boxes are solid and not
// walkable, and the agent radius is eroded from every edge.
class NavMeshBuilder {
 public:
  struct Box {
    std::array<Vector3, 8> corners;  // bit 0 of the index is +x, bit 1 +y, bit 2 +z
    bool obstacle = false;
  };

  // Changes whenever a build would come out otherwise: kept meshes are keyed by it.
  static constexpr int Version = 1;

  // The most grid cells (columns of voxels) a build may work on.
  static constexpr int MaxCells = 4096 * 4096;

  // The tile data for dtNavMesh::init, or empty when nothing is walkable.
  // std::runtime_error when a Recast step fails, when a corner is not finite
  // or when the boxes span more than MaxCells.
  static std::vector<unsigned char> Build(const std::vector<Box>& boxes, const NavMeshBuildSettings& settings);
};

}  // namespace engine
