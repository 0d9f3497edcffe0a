/*
 * Registers the surface type with NavMeshVolume as its base, adding no properties.
 */
#include "engine/nav/NavMeshSurface.h"

#include "engine/core/TypeRegistry.h"

namespace engine {

void NavMeshSurface::Register() {
  TypeRegistry::Instance().Register<NavMeshSurface, NavMeshVolume>("Engine.NavMeshSurface");
}

}  // namespace engine
