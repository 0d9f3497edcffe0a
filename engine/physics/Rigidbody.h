#pragma once

#include "engine/core/Component.h"
#include "engine/core/Vector3.h"
#include "engine/physics/ForceMode.h"

namespace engine {

struct RigidbodyHandle;  // the physics world's body, opaque here

// A body moved by the physics world in fixed steps of Time::fixedDeltaTime.
// Its shape is made of the colliders on its object and below it. A dynamic
// body writes its pose to the transform after each step, and a transform moved
// by code teleports it. A kinematic body follows its transform every step,
// ignores forces and pushes dynamic bodies out of its way. Lengths are in
// meters, masses in kilograms, times in seconds, angles in radians.
class Rigidbody final : public Component {
 public:
  // Mass. Usually kilograms, 2 to 4 for this game's units (default 1).
  float mass() const { return _mass; }
  void SetMass(float mass);  // > 0, else std::invalid_argument
  bool isKinematic() const { return _isKinematic; }
  void SetKinematic(bool kinematic);
  bool useGravity() const { return _useGravity; }
  void SetUseGravity(bool useGravity);
  // Fractions of linear and angular velocity lost per second, 0 to 1; usually
  // 0 to 0.4 (defaults 0 and 0.05).
  float drag() const { return _drag; }
  void SetDrag(float drag);                // 0..1, else std::invalid_argument
  float angularDrag() const { return _angularDrag; }
  void SetAngularDrag(float angularDrag);  // 0..1, else std::invalid_argument

  // Linear velocity in world space. Usually meters per second, 2.5 to 5.2 for
  // a running unit; zero on a body that is not in the world.
  Vector3 velocity() const;
  void SetVelocity(const Vector3& velocity);
  // Radians per second about each world axis; usually a few as a body tumbles.
  Vector3 angularVelocity() const;
  void SetAngularVelocity(const Vector3& angularVelocity);

  // Both do nothing on a kinematic body or one that is not in the world. The
  // vector's unit follows the mode (ForceMode.h): a force in newtons
  // (kilogram meters per second squared), an impulse in newton seconds
  // (usually 4 to 10 for a kick), an acceleration in meters per second
  // squared, a velocity change in meters per second. A torque is the same per
  // radian: newton meters, newton meter seconds, radians per second squared,
  // radians per second.
  void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
  void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);

  bool IsSleeping() const;

  void OnEnable() override;
  void OnDisable() override;

  static void Register();

 private:
  friend class PhysicsWorld;
  friend class Collider;

  // Hands changed designer values to the world.
  void Reconfigure();

  float _mass = 1;
  bool _isKinematic = false;
  bool _useGravity = true;
  float _drag = 0;
  float _angularDrag = 0.05f;
  RigidbodyHandle* _body = nullptr;  // owned by the world while this is enabled
};

}  // namespace engine
