#include "engine/nav/NavMeshObstacle.h"

#include "engine/core/TypeRegistry.h"

namespace engine {

void NavMeshObstacle::RegisterType() {
  TypeRegistry::Instance().Register<NavMeshObstacle, NavMeshVolume>("Engine.NavMeshObstacle");
}

}  // namespace engine
