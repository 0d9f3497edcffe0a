#include "engine/physics/PhysicsTypes.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace engine {

void RegisterPhysicsTypes() {
  Rigidbody::Register();
  Collider::Register();  // before the shapes that derive from it
  BoxCollider::Register();
  SphereCollider::Register();
  CapsuleCollider::Register();
}

}  // namespace engine
