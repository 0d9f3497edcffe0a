#pragma once

#include "engine/core/Component.h"
#include "engine/core/Vector3.h"
#include "engine/physics/ForceMode.h"

class btRigidBody;

namespace engine {

// A body moved by the physics world in fixed steps of Time::fixedDeltaTime.
// Its shape is made of the colliders on its object and below it. A dynamic
// body writes its pose to the transform after each step, and a transform moved
// by code teleports it. A kinematic body follows its transform every step,
// ignores forces and pushes dynamic bodies out of its way.
class Rigidbody final : public Component {
 public:
  float mass() const { return _mass; }
  void SetMass(float mass);  // > 0, else std::invalid_argument
  bool isKinematic() const { return _isKinematic; }
  void SetKinematic(bool kinematic);
  bool useGravity() const { return _useGravity; }
  void SetUseGravity(bool useGravity);
  // Fractions of velocity lost per second.
  float drag() const { return _drag; }
  void SetDrag(float drag);                // 0..1, else std::invalid_argument
  float angularDrag() const { return _angularDrag; }
  void SetAngularDrag(float angularDrag);  // 0..1, else std::invalid_argument

  Vector3 velocity() const;
  void SetVelocity(const Vector3& velocity);
  // Radians per second about each world axis.
  Vector3 angularVelocity() const;
  void SetAngularVelocity(const Vector3& angularVelocity);

  // Both do nothing on a kinematic body or one that is not in the world.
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
  btRigidBody* _body = nullptr;  // owned by the world while this is enabled
};

}  // namespace engine
