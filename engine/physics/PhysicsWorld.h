#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/core/EngineModule.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Ray.h"
#include "engine/physics/ContactPoint.h"
#include "engine/physics/RaycastHit.h"

class btBroadphaseInterface;
class btCollisionConfiguration;
class btCollisionDispatcher;
class btConstraintSolver;
class btDiscreteDynamicsWorld;

namespace engine {

class Collider;
class Rigidbody;

// The Bullet world behind Rigidbody and the colliders; game code uses those
// and Physics, never this. Each fixed step: bodies take their transforms
// (kinematic and static ones always, dynamic ones when code moved them), the
// world advances by exactly one step, dynamic bodies write their poses back,
// and the contact and trigger hooks run, outside Bullet, in the order of the
// colliders' registration.
class PhysicsWorld final : public EngineModule {
 public:
  PhysicsWorld();
  ~PhysicsWorld() override;

  void FixedStep(float seconds) override;

  Vector3 gravity() const;
  void SetGravity(const Vector3& gravity);
  std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance, LayerMask layerMask);

  // Called by the components as they are enabled, disabled or changed. A
  // contact of a removed collider ends without an exit hook.
  void Add(Rigidbody& rigidbody);
  void Remove(Rigidbody& rigidbody);
  void Configure(Rigidbody& rigidbody);
  void Add(Collider& collider);
  void Remove(Collider& collider);
  void ShapeChanged(const Collider& collider);

  size_t bodyCount() const { return _bodies.size(); }

 private:
  struct Body;
  struct Contact {
    Collider* a;  // the one registered first
    Collider* b;
    std::vector<ContactPoint> points;  // as seen from a
  };
  using ContactKey = std::pair<uint64_t, uint64_t>;

  Body& CreateBody(Rigidbody* rigidbody, std::vector<Collider*> colliders);
  void DestroyBody(Body& body);
  Body* FindBody(const Rigidbody& rigidbody) const;
  Body* FindBody(const Collider& collider) const;
  // Puts the body into the world with the filter of its kind.
  void Insert(Body& body);
  void RebuildShape(Body& body);
  void ApplyMass(Body& body);
  void SyncFromTransforms();
  void WriteBackPoses();
  std::map<ContactKey, Contact> GatherContacts() const;
  void DispatchContacts(std::map<ContactKey, Contact> current);
  void DropContactsOf(const Collider& collider);

  std::unique_ptr<btCollisionConfiguration> _configuration;
  std::unique_ptr<btCollisionDispatcher> _dispatcher;
  std::unique_ptr<btBroadphaseInterface> _broadphase;
  std::unique_ptr<btConstraintSolver> _solver;
  std::unique_ptr<btDiscreteDynamicsWorld> _world;
  std::vector<std::unique_ptr<Body>> _bodies;  // in creation order
  std::map<ContactKey, Contact> _contacts;     // touching after the last step
  uint64_t _nextColliderId = 1;
  uint64_t _arrangementSeen = 0;  // Transform::arrangementVersion() at the last sync
};

}  // namespace engine
