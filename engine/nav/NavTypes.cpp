#include "engine/nav/NavTypes.h"

#include "engine/nav/NavAgent.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavMeshSurface.h"

namespace engine {

void RegisterNavTypes() {
  NavAgent::Register();
  NavMeshVolume::Register();  // before the kinds that derive from it
  NavMeshSurface::Register();
  NavMeshObstacle::Register();
}

}  // namespace engine
