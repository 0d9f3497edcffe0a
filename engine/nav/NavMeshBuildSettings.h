#pragma once

namespace engine {

// How the navigation mesh is cut from the walkable surfaces: the agent size it
// leaves room for around obstacles and edges, and the voxel grid it works on.
struct NavMeshBuildSettings {
  float agentRadius = 0.5f;
  float agentHeight = 2.0f;
  float agentMaxClimb = 0.4f;
  float agentMaxSlope = 45.0f;  // degrees
  float cellSize = 0.1f;
  float cellHeight = 0.1f;
};

}  // namespace engine
