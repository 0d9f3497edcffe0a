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

  // Advances the world by `seconds` of game time (Time::fixedDeltaTime, usually 0.02).
  void FixedStep(float seconds) override;

  // Meters per second squared (default 0, -9.81, 0).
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
  struct Bullet;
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

  std::unique_ptr<Bullet> _bullet;  // the world and its parts; outlives the bodies
  std::vector<std::unique_ptr<Body>> _bodies;  // in creation order
  std::map<ContactKey, Contact> _contacts;     // touching after the last step
  uint64_t _nextColliderId = 1;
  // Transform's versions at the last sync.
  uint64_t _hierarchySeen = 0;
  uint64_t _arrangementSeen = 0;
};

}  // namespace engine
