/*
 * Ties the navigation volumes and agents to one Detour mesh, query and crowd. Changes to volumes
 * or settings only set _dirty; Prepare rebuilds when a frame, a destination or a sample next needs
 * the mesh. Update gives agents their slots, places again those that code has moved, steps the
 * crowd, and then writes the results to the transforms. An agent's _crowdIndex is its link to the
 * crowd, and it is set to -1 before a crowd is dropped.
 */
#include "engine/nav/NavWorld.h"

#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavCrowdSettings.h"
#include "engine/nav/NavMeshCache.h"
#include "engine/nav/NavMeshVolume.h"

namespace engine {
namespace {

// Moves smaller than this are round-off, not code moving the object.
constexpr float kMovedTolerance = 1e-3f;

// The default filter: it passes polygons with at least one flag set and weighs all areas alike.
const dtQueryFilter& Filter() {
  static const dtQueryFilter filter;
  return filter;
}

Vector3 FromDetour(const float* v) { return {v[0], v[1], v[2]}; }

Vector3 PlacementExtents() { return FromDetour(NavCrowdSettings::kPlacementExtents); }

dtCrowdAgentParams ParamsOf(NavAgent& agent) {
  dtCrowdAgentParams p;
  NavCrowdSettings::FillAgentParams(agent, p);
  return p;
}

}  // namespace

// Detour objects come from its own allocator and must go back through its free functions, not
// delete.
void NavWorld::Free::operator()(dtNavMesh* mesh) const { dtFreeNavMesh(mesh); }
void NavWorld::Free::operator()(dtNavMeshQuery* query) const { dtFreeNavMeshQuery(query); }
void NavWorld::Free::operator()(dtCrowd* crowd) const { dtFreeCrowd(crowd); }

NavWorld::NavWorld() = default;

NavWorld::~NavWorld() {
  // The world does not own the agents, so one that outlives it must not keep a slot in a crowd
  // that is gone.
  for (NavAgent* agent : _agents) agent->_crowdIndex = -1;
}

void NavWorld::SetSettings(const NavMeshBuildSettings& settings) {
  // Negated as a whole so that NaN, which fails every comparison, is refused too.
  if (!(settings.agentRadius >= 0 && settings.agentHeight > 0 && settings.agentMaxClimb >= 0 &&
        settings.agentMaxSlope >= 0 && settings.agentMaxSlope < 90 && settings.cellSize > 0 && settings.cellHeight > 0)) {
    throw std::invalid_argument("navigation mesh settings out of range");
  }
  _settings = settings;
  _dirty = true;
}

void NavWorld::Add(NavMeshVolume& volume) {
  if (std::find(_volumes.begin(), _volumes.end(), &volume) == _volumes.end()) _volumes.push_back(&volume);
  _dirty = true;
}

void NavWorld::Remove(NavMeshVolume& volume) {
  std::erase(_volumes, &volume);
  _dirty = true;
}

void NavWorld::Build() {
  // Cleared before the work, so a build that fails is not repeated every frame but waits for the
  // next change.
  _dirty = false;
  for (NavAgent* agent : _agents) agent->_crowdIndex = -1;
  // Users go before what they use: the crowd and the query point to the mesh, and the mesh into
  // the bytes of _tile.
  _crowd.reset();
  _query.reset();
  _mesh.reset();
  _tile.clear();

  std::vector<NavMeshBuilder::Box> boxes;
  for (NavMeshVolume* volume : _volumes) boxes.push_back({volume->WorldCorners(), volume->isObstacle()});
  try {
    _tile = NavMeshCache::Load(boxes, _settings);
  } catch (const std::exception& e) {
    Debug::LogError(e.what());
    return;
  }
  if (_tile.empty()) {
    // Without volumes, having no mesh is normal and gives no warning.
    if (!_volumes.empty()) Debug::LogWarning("the navigation mesh has no walkable area");
    return;
  }
  // The mesh works in the tile's bytes, which stay ours (no DT_TILE_FREE_DATA).
  std::unique_ptr<dtNavMesh, Free> mesh(dtAllocNavMesh());
  std::unique_ptr<dtNavMeshQuery, Free> query(dtAllocNavMeshQuery());
  // Evaluation stops at the first failure, so init is not called on a failed allocation. The
  // members are set only after both succeed and stay null otherwise.
  if (!mesh || dtStatusFailed(mesh->init(_tile.data(), static_cast<int>(_tile.size()), 0)) || !query ||
      dtStatusFailed(query->init(mesh.get(), NavCrowdSettings::kMaxQueryNodes))) {
    Debug::LogError("navigation mesh could not be loaded into Detour");
    _tile.clear();
    return;
  }
  _mesh = std::move(mesh);
  _query = std::move(query);
  // _capacity remembers an earlier growth, so a rebuild starts with the size already reached.
  ResetCrowd(std::max(NavCrowdSettings::kInitialCapacity, _capacity));
}

void NavWorld::ResetCrowd(int capacity) {
  for (NavAgent* agent : _agents) agent->_crowdIndex = -1;
  _crowd.reset(dtAllocCrowd());
  _capacity = capacity;
  if (!_crowd || !_crowd->init(capacity, NavCrowdSettings::kMaxAgentRadius, _mesh.get())) {
    Debug::LogError("navigation crowd could not be made");
    _crowd.reset();
    return;
  }
  NavCrowdSettings::ConfigureAvoidance(*_crowd);
  for (NavAgent* agent : _agents) Place(*agent, agent->transform().position());
}

void NavWorld::Prepare() {
  if (_dirty) Build();
  if (!_crowd) return;
  for (NavAgent* agent : _agents) {
    // Agents off the mesh are tried again on each call, which also picks up those added while a
    // rebuild was pending.
    if (agent->_crowdIndex < 0) Place(*agent, agent->transform().position());
  }
}

bool NavWorld::NearestPoint(const Vector3& position, const Vector3& halfExtents, Vector3& point,
                            unsigned int& ref) const {
  if (!_query) return false;
  const float p[3] = {position.x, position.y, position.z};
  const float e[3] = {halfExtents.x, halfExtents.y, halfExtents.z};
  float nearest[3];
  ref = 0;
  // The search succeeds with ref 0 when no polygon is in the box, so both are tested; point is
  // written only on success.
  if (dtStatusFailed(_query->findNearestPoly(p, e, &Filter(), &ref, nearest)) || ref == 0) return false;
  point = FromDetour(nearest);
  return true;
}

void NavWorld::Place(NavAgent& agent, const Vector3& position) {
  const Vector3 extents = PlacementExtents();
  Vector3 point;
  unsigned int ref = 0;
  if (!_crowd || !NearestPoint(position, extents, point, ref)) return;
  const float p[3] = {point.x, point.y, point.z};
  dtCrowdAgentParams params = ParamsOf(agent);
  int index = _crowd->addAgent(p, &params);
  if (index < 0) {
    ResetCrowd(_capacity * 2);  // places every agent again, this one included
    return;
  }
  agent._crowdIndex = index;
  // The object's own position, not the snapped point: otherwise Update would take the gap between
  // them for a move by code.
  agent._placedAt = agent.transform().position();
  // A new slot knows nothing of an earlier walk, so the target is requested again unless the agent
  // is meant to stand.
  if (agent._hasPath && !agent._isStopped && !agent._arrived) {
    Vector3 target;
    if (NearestPoint(agent._destination, extents, target, ref)) {
      const float t[3] = {target.x, target.y, target.z};
      _crowd->requestMoveTarget(index, ref, t);
    }
  }
}

// The path fields stay as they are, which lets Place take the walk up again.
void NavWorld::Unplace(NavAgent& agent) {
  if (agent._crowdIndex >= 0 && _crowd) _crowd->removeAgent(agent._crowdIndex);
  agent._crowdIndex = -1;
}

void NavWorld::Add(NavAgent& agent) {
  if (std::find(_agents.begin(), _agents.end(), &agent) != _agents.end()) return;
  _agents.push_back(&agent);
  // With a rebuild pending the slot would be lost at once; Prepare places the agent afterwards.
  if (!_dirty) Place(agent, agent.transform().position());
}

void NavWorld::Remove(NavAgent& agent) {
  Unplace(agent);
  std::erase(_agents, &agent);
}

void NavWorld::Configure(NavAgent& agent) {
  // Nothing is lost without a slot: Place reads the current values when it adds the agent.
  if (agent._crowdIndex < 0 || !_crowd) return;
  dtCrowdAgentParams params = ParamsOf(agent);
  _crowd->updateAgentParameters(agent._crowdIndex, &params);
}

bool NavWorld::SetDestination(NavAgent& agent, const Vector3& target) {
  Prepare();
  if (agent._crowdIndex < 0) return false;
  const Vector3 extents = PlacementExtents();
  Vector3 point;
  unsigned int ref = 0;
  if (!NearestPoint(target, extents, point, ref)) return false;
  // Asked again for the same point (every frame, say): keep the path.
  if (agent._hasPath && (point - agent._destination).sqrMagnitude() < kMovedTolerance * kMovedTolerance) return true;
  // The snapped point is kept, not the target asked for; the comparison above and
  // RemainingDistance rely on that.
  agent._destination = point;
  agent._hasPath = true;
  agent._arrived = false;
  // While stopped, the destination is only remembered; SetStopped sends it on resuming.
  if (!agent._isStopped) {
    const float t[3] = {point.x, point.y, point.z};
    _crowd->requestMoveTarget(agent._crowdIndex, ref, t);
  }
  return true;
}

void NavWorld::SetStopped(NavAgent& agent, bool stopped) {
  // Callers may say "go on" every frame: only a change asks the crowd again.
  if (agent._isStopped == stopped) return;
  agent._isStopped = stopped;
  if (agent._crowdIndex < 0) return;
  if (stopped) {
    const float zero[3] = {0, 0, 0};
    // A velocity request replaces the move target in the crowd, so resuming has to ask for the
    // target again.
    _crowd->requestMoveVelocity(agent._crowdIndex, zero);
  } else if (agent._hasPath && !agent._arrived) {
    agent._hasPath = false;  // asks the crowd again
    // With _hasPath still true, the call would see an unchanged point and return early. If it
    // fails, the agent is left without a path.
    SetDestination(agent, agent._destination);
  }
}

void NavWorld::ResetPath(NavAgent& agent) {
  agent._hasPath = false;
  agent._arrived = false;
  // A slot of 0 or more implies a live crowd, so the index is test enough.
  if (agent._crowdIndex >= 0) _crowd->resetMoveTarget(agent._crowdIndex);
}

Vector3 NavWorld::Velocity(const NavAgent& agent) const {
  if (agent._crowdIndex < 0 || !_crowd) return Vector3::zero();
  return FromDetour(_crowd->getAgent(agent._crowdIndex)->vel);
}

float NavWorld::RemainingDistance(const NavAgent& agent) const {
  if (!agent._hasPath) return 0;
  if (agent._crowdIndex < 0 || !_crowd) return std::numeric_limits<float>::infinity();
  const dtCrowdAgent* ag = _crowd->getAgent(agent._crowdIndex);
  const Vector3 position = FromDetour(ag->npos);
  // With no corners to add up, the straight line to the destination is used.
  if (agent._arrived || ag->ncorners == 0) return Vector3::Distance(position, agent._destination);
  // The crowd holds only the next few corners; unless the last is the path's end, the rest of the
  // way is unknown.
  if (!(ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END)) return std::numeric_limits<float>::infinity();
  float distance = 0;
  Vector3 from = position;
  // From (0,0,0) over corners (3,0,0) and (3,0,4) this adds 3 + 4 = 7.
  for (int i = 0; i < ag->ncorners; ++i) {
    Vector3 corner = FromDetour(&ag->cornerVerts[i * 3]);
    distance += Vector3::Distance(from, corner);
    from = corner;
  }
  return distance + Vector3::Distance(from, agent._destination);
}

std::optional<Vector3> NavWorld::SamplePosition(const Vector3& position, float maxDistance) {
  Prepare();
  if (!(maxDistance > 0)) return std::nullopt;
  Vector3 point;
  unsigned int ref = 0;
  if (!NearestPoint(position, {maxDistance, maxDistance, maxDistance}, point, ref)) return std::nullopt;
  // The search box reaches further at its corners than maxDistance: for 1, a point off by 0.9 in x
  // and z is in the box but about 1.27 away.
  if (Vector3::Distance(point, position) > maxDistance) return std::nullopt;
  return point;
}

void NavWorld::Steer(NavAgent& agent) {
  if (!agent._hasPath || agent._arrived || agent._isStopped || agent._stoppingDistance <= 0) return;
  if (RemainingDistance(agent) > agent._stoppingDistance) return;
  // Stays set until a new destination or ResetPath, so an agent that drifts out of the distance
  // does not set off again.
  agent._arrived = true;
  const float zero[3] = {0, 0, 0};
  _crowd->requestMoveVelocity(agent._crowdIndex, zero);
}

void NavWorld::Follow(NavAgent& agent, float seconds) {
  const dtCrowdAgent* ag = _crowd->getAgent(agent._crowdIndex);
  Transform& t = agent.transform();
  t.SetPosition(FromDetour(ag->npos) + Vector3(0, agent._baseOffset, 0));
  // Read back through the getter Update compares with, so rounding in the transform does not look
  // like a move.
  agent._placedAt = t.position();
  const Vector3 flat{ag->vel[0], 0, ag->vel[2]};
  // Below 0.1 units per second (0.01 squared) the direction says little, so the agent keeps its
  // facing.
  if (flat.sqrMagnitude() < 0.01f || agent._angularSpeed <= 0 || seconds <= 0) return;
  const Quaternion target = Quaternion::LookRotation(flat);
  const Quaternion current = t.rotation();
  const float angle = Quaternion::Angle(current, target);
  const float turn = agent._angularSpeed * seconds;
  // At 120 degrees per second and 0.05 s, turn is 6: an angle of 90 is covered by 6 / 90 of the
  // way, one of 4 in full. The first case also keeps a zero angle out of the division.
  t.SetRotation(angle <= turn ? target : Quaternion::Slerp(current, target, turn / angle));
}

void NavWorld::Update(float seconds) {
  Prepare();
  if (!_crowd) return;
  for (NavAgent* agent : _agents) {
    if (agent->_crowdIndex < 0) continue;
    Vector3 now = agent->transform().position();
    if ((now - agent->_placedAt).sqrMagnitude() > kMovedTolerance * kMovedTolerance) {
      // Moved by code: the agent starts again from there.
      Unplace(*agent);
      Place(*agent, now);
    }
  }
  // At 0 seconds the crowd does not step, but agents that code has moved are still snapped to the
  // mesh below.
  if (seconds > 0) _crowd->update(seconds, nullptr);
  for (NavAgent* agent : _agents) {
    if (agent->_crowdIndex < 0) continue;
    Steer(*agent);
    Follow(*agent, seconds);
  }
}

}  // namespace engine
