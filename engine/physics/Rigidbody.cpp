/*
 * Holds a body's designer values and passes them to the physics world, while motion calls act
 * straight on the Bullet body. Setters store a value first and then have the world configure the
 * body from this component. The body pointer is null outside the world, so changed values then
 * just stay in the fields, velocities read as zero, and forces and velocity writes are dropped.
 */
#include "engine/physics/Rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidbodyHandle.h"

namespace engine {
namespace {

float Fraction(float value, const char* name) {
  // The negated test also rejects NaN, which fails both comparisons. The throw comes before the
  // caller assigns, so the old value stays.
  if (!(value >= 0 && value <= 1)) {
    throw std::invalid_argument(std::string("Rigidbody ") + name + " must be within 0..1, got " + std::to_string(value));
  }
  return value;
}

}  // namespace

void Rigidbody::SetMass(float mass) {
  // NaN fails the first test; infinity passes it and needs the second.
  if (!(mass > 0) || !std::isfinite(mass)) {
    throw std::invalid_argument("Rigidbody mass must be positive, got " + std::to_string(mass));
  }
  _mass = mass;
  Reconfigure();
}

void Rigidbody::SetKinematic(bool kinematic) {
  if (_isKinematic == kinematic) return;
  _isKinematic = kinematic;
  Reconfigure();
}

void Rigidbody::SetUseGravity(bool useGravity) {
  _useGravity = useGravity;
  Reconfigure();
}

void Rigidbody::SetDrag(float drag) {
  _drag = Fraction(drag, "drag");
  Reconfigure();
}

void Rigidbody::SetAngularDrag(float angularDrag) {
  _angularDrag = Fraction(angularDrag, "angularDrag");
  Reconfigure();
}

void Rigidbody::Reconfigure() {
  if (_body) gameObject().scene().engine().GetModule<PhysicsWorld>().Configure(*this);
}

Vector3 Rigidbody::velocity() const { return _body ? FromBullet(_body->getLinearVelocity()) : Vector3::zero(); }

void Rigidbody::SetVelocity(const Vector3& velocity) {
  if (!_body || _isKinematic) return;
  _body->setLinearVelocity(ToBullet(velocity));
  // A sleeping body is not integrated, so without the wake-up the new velocity would move nothing.
  _body->activate(true);
}

Vector3 Rigidbody::angularVelocity() const {
  return _body ? FromBullet(_body->getAngularVelocity()) : Vector3::zero();
}

void Rigidbody::SetAngularVelocity(const Vector3& angularVelocity) {
  if (!_body || _isKinematic) return;
  _body->setAngularVelocity(ToBullet(angularVelocity));
  _body->activate(true);
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
  if (!_body || _isKinematic) return;
  const btVector3 f = ToBullet(force);
  switch (mode) {
    case ForceMode::Force: _body->applyCentralForce(f); break;
    // Bullet divides by the mass, so multiplying first cancels it: mass 2 and acceleration 3 give
    // force 6, and again 3.
    case ForceMode::Acceleration: _body->applyCentralForce(f * _mass); break;
    case ForceMode::Impulse: _body->applyCentralImpulse(f); break;
    // An impulse changes the velocity at once, whereas a force acts over the next step.
    case ForceMode::VelocityChange: _body->applyCentralImpulse(f * _mass); break;
  }
  _body->activate(true);
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
  if (!_body || _isKinematic) return;
  const btVector3 t = ToBullet(torque);
  switch (mode) {
    case ForceMode::Force: _body->applyTorque(t); break;
    case ForceMode::Impulse: _body->applyTorqueImpulse(t); break;
    // Without the mass: scaled by the body's inertia about each of its axes.
    case ForceMode::Acceleration: {
      const btMatrix3x3& basis = _body->getWorldTransform().getBasis();
      // The transpose, a rotation's inverse, takes the vector into body axes, where the inertia is
      // one factor per axis; the basis turns the product back. With inertia (1, 2, 4) and a
      // quarter turn about z, (3, 0, 0) becomes (0, -3, 0), then (0, -6, 0), then torque (6, 0,
      // 0).
      _body->applyTorque(basis * ((basis.transpose() * t) * _body->getLocalInertia()));
      break;
    }
    case ForceMode::VelocityChange:
      _body->setAngularVelocity(_body->getAngularVelocity() + t);
      break;
  }
  _body->activate(true);
}

bool Rigidbody::IsSleeping() const { return _body && _body->getActivationState() == ISLAND_SLEEPING; }

void Rigidbody::OnEnable() { gameObject().scene().engine().GetModule<PhysicsWorld>().Add(*this); }

void Rigidbody::OnDisable() {
  // Disabling without a physics world is allowed and removes nothing.
  if (auto* world = gameObject().scene().engine().FindModule<PhysicsWorld>()) world->Remove(*this);
}

void Rigidbody::Register() {
  // Properties name the checked setters, not the fields.
  TypeRegistry::Instance()
      .Register<Rigidbody, Component>("Engine.Rigidbody")
      .Property("mass", &Rigidbody::mass, &Rigidbody::SetMass)
      .Property("isKinematic", &Rigidbody::isKinematic, &Rigidbody::SetKinematic)
      .Property("useGravity", &Rigidbody::useGravity, &Rigidbody::SetUseGravity)
      .Property("drag", &Rigidbody::drag, &Rigidbody::SetDrag)
      .Property("angularDrag", &Rigidbody::angularDrag, &Rigidbody::SetAngularDrag);
}

}  // namespace engine
