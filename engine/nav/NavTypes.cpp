#include "engine/nav/NavTypes.h"

#include "engine/nav/NavAgent.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavMeshSurface.h"

namespace engine {

void RegisterNavTypes() {
  NavAgent::RegisterType();
  NavMeshVolume::RegisterType();  // before the kinds that derive from it
  NavMeshSurface::RegisterType();
  NavMeshObstacle::RegisterType();
}

}  // namespace engine
