#pragma once

namespace engine {

// Registers Engine.NavAgent, Engine.NavMeshSurface and Engine.NavMeshObstacle
// with their designer fields. Safe to call more than once.
void RegisterNavTypes();

}  // namespace engine
