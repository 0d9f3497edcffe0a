/*
 * Answers by asking the collider, so calling these on a default-constructed hit would dereference
 * null.
 */
#include "engine/physics/RaycastHit.h"

#include "engine/physics/Collider.h"

namespace engine {

GameObject& RaycastHit::gameObject() const { return collider->gameObject(); }

Transform& RaycastHit::transform() const { return collider->transform(); }

Rigidbody* RaycastHit::rigidbody() const { return collider->attachedRigidbody(); }

}  // namespace engine
