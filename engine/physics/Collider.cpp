/*
 * Enabling puts a collider into the physics world and disabling takes it out; edits in between
 * reach the world only while _physicsId is nonzero.
 */
#include "engine/physics/Collider.h"

#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/RigidbodyHandle.h"

namespace engine {

void Collider::SetTrigger(bool trigger) {
  if (_isTrigger == trigger) return;
  // A trigger is a body of its own: take the collider out and put it back.
  PhysicsWorld* world = _physicsId ? gameObject().scene().engine().FindModule<PhysicsWorld>() : nullptr;
  if (world) world->Remove(*this);
  _isTrigger = trigger;
  // Add reads the new flag through attachedRigidbody(), so the flag must change first. Remove
  // forgot the old contacts, so pairs still touching enter again without an exit.
  if (world) world->Add(*this);
}

void Collider::SetCenter(Vector3 center) {
  _center = center;
  ShapeChanged();
}

void Collider::ShapeChanged() {
  if (!_physicsId) return;
  // This only marks the layout stale; the next step or ray cast rebuilds it once, however many
  // edits came before.
  if (auto* world = gameObject().scene().engine().FindModule<PhysicsWorld>()) world->ShapeChanged(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
  if (_isTrigger) return nullptr;
  Rigidbody* body = gameObject().GetComponentInParent<Rigidbody>();
  // A Rigidbody without a _body is not in the world, so its colliders count as static.
  return body && body->_body ? body : nullptr;
}

void Collider::OnEnable() { gameObject().scene().engine().GetModule<PhysicsWorld>().Add(*this); }

void Collider::OnDisable() {
  if (auto* world = gameObject().scene().engine().FindModule<PhysicsWorld>()) world->Remove(*this);
}

void Collider::Register() {
  TypeRegistry::Instance()
      .Register<Collider, Component>("Engine.Collider")
      .Property("isTrigger", &Collider::isTrigger, &Collider::SetTrigger)
      .Property("center", &Collider::center, &Collider::SetCenter);
}

}  // namespace engine
