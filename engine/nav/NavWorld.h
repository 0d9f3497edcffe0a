#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/core/EngineModule.h"
#include "engine/core/Vector3.h"
#include "engine/nav/NavMeshBuildSettings.h"

class dtCrowd;
class dtNavMesh;
class dtNavMeshQuery;

namespace engine {

class NavAgent;
class NavMeshVolume;

// The Detour mesh and crowd behind NavAgent and NavMesh; game code uses those,
// never this. The mesh is built from the enabled volumes when first needed
// after they changed, and the crowd moves the agents once per frame after
// OnUpdate, in the order they were enabled.
class NavWorld final : public EngineModule {
 public:
  NavWorld();
  ~NavWorld() override;

  void Update(float seconds) override;

  void Build();
  bool hasMesh() const { return _mesh != nullptr; }
  const NavMeshBuildSettings& settings() const { return _settings; }
  void SetSettings(const NavMeshBuildSettings& settings);
  std::optional<Vector3> SamplePosition(const Vector3& position, float maxDistance);

  // Called by the components.
  void Add(NavMeshVolume& volume);
  void Remove(NavMeshVolume& volume);
  void Add(NavAgent& agent);
  void Remove(NavAgent& agent);
  void Configure(NavAgent& agent);
  bool SetDestination(NavAgent& agent, const Vector3& target);
  void SetStopped(NavAgent& agent, bool stopped);
  void ResetPath(NavAgent& agent);
  Vector3 Velocity(const NavAgent& agent) const;
  float RemainingDistance(const NavAgent& agent) const;

 private:
  struct Free {
    void operator()(dtNavMesh* mesh) const;
    void operator()(dtNavMeshQuery* query) const;
    void operator()(dtCrowd* crowd) const;
  };

  // Builds a changed mesh and puts agents that are off the crowd on it.
  void Prepare();
  void ResetCrowd(int capacity);
  void Place(NavAgent& agent, const Vector3& position);
  void Unplace(NavAgent& agent);
  void Steer(NavAgent& agent);
  void Follow(NavAgent& agent, float seconds);
  bool NearestPoint(const Vector3& position, const Vector3& halfExtents, Vector3& point, unsigned int& ref) const;

  NavMeshBuildSettings _settings;
  std::vector<NavMeshVolume*> _volumes;  // in the order they were enabled
  std::vector<NavAgent*> _agents;        // in the order they were enabled
  std::vector<unsigned char> _tile;      // the mesh's data, alive as long as the mesh
  std::unique_ptr<dtNavMesh, Free> _mesh;
  std::unique_ptr<dtNavMeshQuery, Free> _query;
  std::unique_ptr<dtCrowd, Free> _crowd;
  int _capacity = 0;
  bool _dirty = true;
};

}  // namespace engine
