/*
 * Registers the obstacle type with NavMeshVolume as its base, adding no properties.
 */
#include "engine/nav/NavMeshObstacle.h"

#include "engine/core/TypeRegistry.h"

namespace engine {

void NavMeshObstacle::Register() {
  TypeRegistry::Instance().Register<NavMeshObstacle, NavMeshVolume>("Engine.NavMeshObstacle");
}

}  // namespace engine
