/*
 * A static front to the NavWorld module: each call is forwarded to it and nothing is stored here.
 */
#include "engine/nav/NavMesh.h"

#include "engine/core/Engine.h"
#include "engine/nav/NavWorld.h"

namespace engine {
namespace {
// Looked up on every call, so the functions follow whichever engine is current.
NavWorld& World() { return Engine::Current().GetModule<NavWorld>(); }
}  // namespace

void NavMesh::Build() { World().Build(); }

bool NavMesh::exists() { return World().hasMesh(); }

void NavMesh::SetBuildSettings(const NavMeshBuildSettings& settings) { World().SetSettings(settings); }

std::optional<Vector3> NavMesh::SamplePosition(const Vector3& position, float maxDistance) {
  return World().SamplePosition(position, maxDistance);
}

}  // namespace engine
