/*
 * Forwards ray casts and gravity to the current engine's physics world. The module is looked up on
 * each call, so no pointer to a world is kept between calls.
 */
#include "engine/physics/Physics.h"

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

std::optional<RaycastHit> Physics::Raycast(const Ray& ray, float maxDistance, LayerMask layerMask) {
  return Engine::Current().GetModule<PhysicsWorld>().Raycast(ray, maxDistance, layerMask);
}

Vector3 Physics::gravity() { return Engine::Current().GetModule<PhysicsWorld>().gravity(); }

void Physics::SetGravity(const Vector3& gravity) { Engine::Current().GetModule<PhysicsWorld>().SetGravity(gravity); }

}  // namespace engine
