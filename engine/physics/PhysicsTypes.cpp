#include "engine/physics/PhysicsTypes.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace engine {

void RegisterPhysicsTypes() {
  Rigidbody::RegisterType();
  Collider::RegisterType();  // before the shapes that derive from it
  BoxCollider::RegisterType();
  SphereCollider::RegisterType();
  CapsuleCollider::RegisterType();
}

}  // namespace engine
