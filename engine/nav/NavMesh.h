#pragma once

#include <optional>

#include "engine/core/Vector3.h"
#include "engine/nav/NavMeshBuildSettings.h"

namespace engine {

// The running engine's navigation mesh. It is built from the enabled
// NavMeshSurface and NavMeshObstacle boxes when first needed after they
// changed; Build() does it at once (after a scene load, say).
class NavMesh {
 public:
  static void Build();
  static bool exists();
  // Rebuilt with these when next needed; std::invalid_argument when out of range.
  static void SetBuildSettings(const NavMeshBuildSettings& settings);
  // The nearest point of the mesh within maxDistance, if any.
  static std::optional<Vector3> SamplePosition(const Vector3& position, float maxDistance);
};

}  // namespace engine
