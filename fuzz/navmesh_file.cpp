// A kept navigation mesh file from a data folder anybody may write to. The
// input is tried as a whole file, under the key it carries itself so that the
// fuzzer gets past the key check, and as a bare tile; whatever is taken as
// sound must hold up inside Detour: loaded, queried and walked by a crowd.
#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

#include "FuzzSetup.h"
#include "engine/nav/NavMeshCache.h"

namespace {

void Exercise(std::vector<unsigned char> tile) {
  struct Free {
    void operator()(dtNavMesh* m) const { dtFreeNavMesh(m); }
    void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
    void operator()(dtCrowd* c) const { dtFreeCrowd(c); }
  };
  std::unique_ptr<dtNavMesh, Free> mesh(dtAllocNavMesh());
  std::unique_ptr<dtNavMeshQuery, Free> query(dtAllocNavMeshQuery());
  std::unique_ptr<dtCrowd, Free> crowd(dtAllocCrowd());
  if (dtStatusFailed(mesh->init(tile.data(), static_cast<int>(tile.size()), 0)) ||
      dtStatusFailed(query->init(mesh.get(), 256)) || !crowd->init(4, 2.0f, mesh.get())) {
    return;
  }
  dtMeshHeader header;
  std::memcpy(&header, tile.data(), sizeof(header));
  const dtQueryFilter filter;
  const float extents[3] = {50, 50, 50};
  float from[3], to[3];
  for (int k = 0; k < 3; ++k) {
    from[k] = header.bmin[k];
    to[k] = header.bmax[k];
  }
  dtPolyRef start = 0, end = 0;
  float startPoint[3], endPoint[3];
  query->findNearestPoly(from, extents, &filter, &start, startPoint);
  query->findNearestPoly(to, extents, &filter, &end, endPoint);
  if (!start || !end) return;
  dtPolyRef path[64];
  int count = 0;
  query->findPath(start, end, startPoint, endPoint, &filter, path, &count, 64);
  float straight[64 * 3];
  int corners = 0;
  query->findStraightPath(startPoint, endPoint, path, count, straight, nullptr, nullptr, &corners, 64);
  float height = 0;
  query->getPolyHeight(start, startPoint, &height);
  dtCrowdAgentParams params{};
  params.radius = 0.5f;
  params.height = 2;
  params.maxAcceleration = 8;
  params.maxSpeed = 4;
  params.collisionQueryRange = 6;
  params.pathOptimizationRange = 15;
  params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                       DT_CROWD_OBSTACLE_AVOIDANCE;
  const int agent = crowd->addAgent(startPoint, &params);
  if (agent < 0) return;
  crowd->requestMoveTarget(agent, end, endPoint);
  for (int i = 0; i < 5; ++i) crowd->update(0.1f, nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Setup();
  const std::span<const unsigned char> input(data, size);
  engine::NavMeshCache::Key key{};
  if (size >= 8 + key.size()) std::memcpy(key.data(), data + 8, key.size());
  if (auto tile = engine::NavMeshCache::Decode(key, input)) Exercise(std::move(*tile));
  if (engine::NavMeshCache::IsSoundTile(input)) Exercise(std::vector<unsigned char>(input.begin(), input.end()));
  return 0;
}
