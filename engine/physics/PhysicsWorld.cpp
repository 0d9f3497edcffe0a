#include "engine/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/SafeCall.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/RigidbodyHandle.h"

namespace engine {
namespace {

// Points closer than this count as touching; Bullet keeps points a little
// apart too, to have them ready.
constexpr float kContactOffset = 0.01f;
// A transform that differs from the pose the world last knew by more than this
// was moved by code.
constexpr float kPoseTolerance = 1e-4f;
// Callers may pass an infinite distance; the cap keeps the ray's end point finite for Bullet.
constexpr float kMaxRayDistance = 1e6f;

// Broadphase groups: kinematic bodies meet dynamic bodies and triggers, static
// colliders meet dynamic bodies only, triggers meet anything that moves.
constexpr int kDynamicGroup = btBroadphaseProxy::DefaultFilter;
constexpr int kStaticGroup = btBroadphaseProxy::StaticFilter;
constexpr int kKinematicGroup = btBroadphaseProxy::KinematicFilter;
constexpr int kTriggerGroup = btBroadphaseProxy::SensorTrigger;
// Bullet pairs two objects only when each one's mask holds the other's group, so a change to one
// mask needs its mirror in the other: kinematic lists trigger, and trigger lists kinematic.
constexpr int kDynamicMask = kDynamicGroup | kStaticGroup | kKinematicGroup | kTriggerGroup;
constexpr int kStaticMask = kDynamicGroup;
constexpr int kKinematicMask = kDynamicGroup | kTriggerGroup;
constexpr int kTriggerMask = kDynamicGroup | kKinematicGroup;

// Continuous collision for every body that moves: a step that carries it
// further than half its inner radius sweeps a sphere just inside it instead of
// jumping, so a fast body cannot pass through a thin wall between two steps.
// Bullet does this for convex bodies only (see RebuildShape).
void SetContinuousCollision(btRigidBody& rb) {
  const btCollisionShape& shape = *rb.getCollisionShape();
  const auto* compound = dynamic_cast<const btCompoundShape*>(&shape);
  // An empty compound has no size to derive sweep values from, so the body keeps those it has.
  if (compound && compound->getNumChildShapes() == 0) return;
  btVector3 min, max;
  shape.getAabb(btTransform::getIdentity(), min, max);
  btVector3 half = (max - min) * btScalar(0.5);
  // The smallest half side decides, because a larger sphere would stick out of a flat shape. A
  // ball of radius 0.5 gets a motion threshold of 0.25 and a swept sphere of 0.45.
  btScalar inner = std::min({half.x(), half.y(), half.z()});
  rb.setCcdMotionThreshold(inner * btScalar(0.5));
  rb.setCcdSweptSphereRadius(inner * btScalar(0.9));
}

bool Near(float a, float b) { return std::abs(a - b) <= kPoseTolerance; }
bool Near(const Vector3& a, const Vector3& b) { return Near(a.x, b.x) && Near(a.y, b.y) && Near(a.z, b.z); }
// This compares components, so a quaternion and its negation count as different although they
// describe the same rotation.
bool Near(const Quaternion& a, const Quaternion& b) {
  return Near(a.x, b.x) && Near(a.y, b.y) && Near(a.z, b.z) && Near(a.w, b.w);
}

// One collider's part of a body: its shape and where it sits from the body's origin.
struct Child {
  Collider::Shape shape;
  Vector3 position;
  Quaternion rotation;

  // Sizes must be equal exactly, while the pose has a tolerance, because it is worked out again
  // from world transforms and picks up rounding.
  bool Matches(const Child& o) const {
    return shape == o.shape && Near(position, o.position) && Near(rotation, o.rotation);
  }
};

std::unique_ptr<btCollisionShape> MakeShape(const Collider::Shape& shape) {
  switch (shape.kind) {
    case Collider::Shape::Kind::Box:
      return std::make_unique<btBoxShape>(ToBullet(shape.halfExtents));
    case Collider::Shape::Kind::Sphere:
      return std::make_unique<btSphereShape>(shape.radius);
    case Collider::Shape::Kind::Capsule: {
      // Bullet measures a capsule between the centres of its caps, so both radii come off: height
      // 2 with radius 0.5 leaves 1. The clamp keeps rounding from making it negative.
      float cylinder = std::max(shape.height - 2 * shape.radius, 0.0f);
      if (shape.axis == 0) return std::make_unique<btCapsuleShapeX>(shape.radius, cylinder);
      if (shape.axis == 2) return std::make_unique<btCapsuleShapeZ>(shape.radius, cylinder);
      return std::make_unique<btCapsuleShape>(shape.radius, cylinder);
    }
  }
  return nullptr;
}

// Calls `hook` on the live, enabled components of `object`. The list is taken
// first: a hook may add or destroy components.
template <class Hook>
void Notify(GameObject& object, const char* name, Hook&& hook) {
  std::vector<Ref<Component>> targets;
  targets.reserve(object.components().size());
  for (const auto& c : object.components()) targets.emplace_back(c.get());
  for (auto& ref : targets) {
    Component* c = ref.Get();
    // Tested right before each call, since the hook of an earlier component may have disabled or
    // destroyed this one.
    if (!c || !c->isActiveAndEnabled() || c->isDestroyPending() || c->gameObject().isDestroyPending()) continue;
    SafeCall(*c, name, [&] { hook(*c); });
  }
}

// The objects that hear about a collider's contacts: its own, and its body's
// when that is another object.
template <class Hook>
void NotifyObjects(Collider& collider, const char* name, Hook&& hook) {
  Rigidbody* body = collider.attachedRigidbody();
  GameObject* bodyObject = body ? &body->gameObject() : nullptr;
  Notify(collider.gameObject(), name, hook);
  if (bodyObject && bodyObject != &collider.gameObject()) Notify(*bodyObject, name, hook);
}

}  // namespace

struct PhysicsWorld::Body {
  Rigidbody* rigidbody = nullptr;
  std::vector<Collider*> colliders;
  std::vector<Child> layout;  // as built into `compound`
  bool layoutStale = false;   // a collider's own size or centre changed
  bool flat = true;           // every collider sits on the origin's own object
  btCompoundShape compound;
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::unique_ptr<btCollisionObject> object;
  Vector3 position;  // the pose the world last took from or gave to the transform
  Quaternion rotation;
  uint64_t poseVersion = 0;  // the origin's Transform::poseVersion() then

  // Needs a Rigidbody or at least one collider: without a Rigidbody the first collider's transform
  // is the origin.
  Transform& origin() const { return rigidbody ? rigidbody->transform() : colliders.front()->transform(); }
  bool isDynamic() const { return rigidbody && !rigidbody->isKinematic(); }

  // Expresses each collider's world pose relative to the origin, leaving the origin's scale out
  // because the shape is already scaled. With an unrotated origin at (10, 0, 0), an unrotated
  // child at (12, 0, 0) and a scaled centre of (1, 0, 0), the position is (3, 0, 0).
  std::vector<Child> CurrentLayout() const {
    const Transform& o = origin();
    const Vector3 originPosition = o.position();
    const Quaternion inverse = o.rotation().inverse();
    std::vector<Child> children;
    children.reserve(colliders.size());
    for (const Collider* c : colliders) {
      const Transform& t = c->transform();
      Child child{c->ScaledShape(t.lossyScale()), {}, Quaternion::identity()};
      // On the origin's own object the offset is just the scaled centre; going through world poses
      // would only add rounding.
      if (&t == &o) {
        child.position = child.shape.center;
      } else {
        child.rotation = (inverse * t.rotation()).normalized();
        child.position = inverse * (t.position() - originPosition) + child.rotation * child.shape.center;
      }
      children.push_back(child);
    }
    return children;
  }

  bool LayoutChanged(const std::vector<Child>& now) const {
    if (now.size() != layout.size()) return true;
    for (size_t i = 0; i < now.size(); ++i) {
      if (!now[i].Matches(layout[i])) return true;
    }
    return false;
  }

  // An index outside the list falls back to the first collider. This serves a body that uses its
  // lone shape directly, where Bullet has no child index to report.
  Collider* ColliderAt(int index) const {
    if (index >= 0 && static_cast<size_t>(index) < colliders.size()) return colliders[static_cast<size_t>(index)];
    return colliders.empty() ? nullptr : colliders.front();
  }
};

// Declared in the order Bullet needs them made; destroyed in reverse.
struct PhysicsWorld::Bullet {
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
};

PhysicsWorld::PhysicsWorld() : _bullet(std::make_unique<Bullet>()) {
  _bullet->world.setGravity(btVector3(0, -9.81f, 0));
}

// Clears the components' links to the world before their bodies go, because the components may
// outlive it. DestroyBody takes each body out of the list, which ends the loop.
PhysicsWorld::~PhysicsWorld() {
  while (!_bodies.empty()) {
    Body& body = *_bodies.back();
    if (body.rigidbody) body.rigidbody->_body = nullptr;
    for (Collider* c : body.colliders) c->_physicsId = 0;
    DestroyBody(body);
  }
}

Vector3 PhysicsWorld::gravity() const { return FromBullet(_bullet->world.getGravity()); }

void PhysicsWorld::SetGravity(const Vector3& gravity) {
  _bullet->world.setGravity(ToBullet(gravity));
  for (auto& body : _bodies) {
    if (body->isDynamic() && body->rigidbody->useGravity()) body->rigidbody->_body->setGravity(ToBullet(gravity));
  }
}

PhysicsWorld::Body* PhysicsWorld::FindBody(const Rigidbody& rigidbody) const {
  for (const auto& body : _bodies) {
    if (body->rigidbody == &rigidbody) return body.get();
  }
  return nullptr;
}

PhysicsWorld::Body* PhysicsWorld::FindBody(const Collider& collider) const {
  for (const auto& body : _bodies) {
    if (std::find(body->colliders.begin(), body->colliders.end(), &collider) != body->colliders.end()) {
      return body.get();
    }
  }
  return nullptr;
}

PhysicsWorld::Body& PhysicsWorld::CreateBody(Rigidbody* rigidbody, std::vector<Collider*> colliders) {
  auto owned = std::make_unique<Body>();
  Body& body = *owned;
  body.rigidbody = rigidbody;
  body.colliders = std::move(colliders);
  body.position = body.origin().position();
  body.rotation = body.origin().rotation();
  if (rigidbody) {
    btRigidBody::btRigidBodyConstructionInfo info(rigidbody->mass(), nullptr, &body.compound);
    auto rb = std::make_unique<RigidbodyHandle>(info);
    rigidbody->_body = rb.get();
    body.object = std::move(rb);
  } else {
    body.object = std::make_unique<btCollisionObject>();
    body.object->setCollisionShape(&body.compound);
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (body.colliders.front()->isTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    body.object->setCollisionFlags(flags);
  }
  body.object->setUserPointer(&body);
  body.object->setWorldTransform(ToBullet(body.position, body.rotation));
  if (auto* rb = btRigidBody::upcast(body.object.get())) rb->setInterpolationWorldTransform(rb->getWorldTransform());
  RebuildShape(body);
  _bodies.push_back(std::move(owned));
  if (rigidbody) {
    Configure(*rigidbody);
  } else {
    Insert(body);
  }
  return body;
}

void PhysicsWorld::DestroyBody(Body& body) {
  _bullet->world.removeCollisionObject(body.object.get());
  std::erase_if(_bodies, [&](const auto& b) { return b.get() == &body; });
}

void PhysicsWorld::Insert(Body& body) {
  if (auto* rb = btRigidBody::upcast(body.object.get())) {
    bool kinematic = body.rigidbody->isKinematic();
    _bullet->world.addRigidBody(rb, kinematic ? kKinematicGroup : kDynamicGroup, kinematic ? kKinematicMask : kDynamicMask);
  } else if (body.colliders.front()->isTrigger()) {
    _bullet->world.addCollisionObject(body.object.get(), kTriggerGroup, kTriggerMask);
  } else {
    _bullet->world.addCollisionObject(body.object.get(), kStaticGroup, kStaticMask);
  }
}

void PhysicsWorld::RebuildShape(Body& body) {
  body.object->setCollisionShape(&body.compound);
  while (body.compound.getNumChildShapes() > 0) body.compound.removeChildShapeByIndex(body.compound.getNumChildShapes() - 1);
  body.shapes.clear();
  body.layout = body.CurrentLayout();
  body.flat = std::all_of(body.colliders.begin(), body.colliders.end(),
                          [&](const Collider* c) { return &c->transform() == &body.origin(); });
  for (const Child& child : body.layout) {
    body.shapes.push_back(MakeShape(child.shape));
    body.compound.addChildShape(ToBullet(child.position, child.rotation), body.shapes.back().get());
  }
  // A lone shape at the body's origin is the body's shape itself: Bullet sweeps
  // only a convex shape (the ball), and a compound costs more on every contact.
  const Child* lone = body.layout.size() == 1 ? &body.layout.front() : nullptr;
  if (lone && Near(lone->position, Vector3{}) && Near(lone->rotation, Quaternion::identity())) {
    body.object->setCollisionShape(body.shapes.front().get());
  }
  if (body.object->getBroadphaseHandle()) {
    // Cached contact algorithms know the old children.
    _bullet->world.getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(body.object->getBroadphaseHandle(),
                                                                            &_bullet->dispatcher);
    _bullet->world.updateSingleAabb(body.object.get());
  }
  if (body.rigidbody) ApplyMass(body);
}

// Sets mass, inertia and sweep values from the Rigidbody's settings and the shapes as built. Only
// for a body that has a Rigidbody.
void PhysicsWorld::ApplyMass(Body& body) {
  auto* rb = btRigidBody::upcast(body.object.get());
  const Rigidbody& settings = *body.rigidbody;
  if (settings.isKinematic()) {
    rb->setMassProps(0, btVector3(0, 0, 0));
    // Zero mass marks a body static; a kinematic one must stay in the moving set.
    rb->setCollisionFlags((rb->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                          btCollisionObject::CF_KINEMATIC_OBJECT);
  } else {
    btVector3 inertia(0, 0, 0);
    // A lone shape knows its inertia exactly; a compound only estimates it from its box.
    if (body.shapes.size() == 1) {
      body.shapes.front()->calculateLocalInertia(settings.mass(), inertia);
    } else if (!body.shapes.empty()) {
      body.compound.calculateLocalInertia(settings.mass(), inertia);
    }
    // With no shapes the inertia stays zero, which Bullet reads as a body that torque cannot turn.
    // A mass above zero also clears the static flag that a kinematic phase may have set.
    rb->setMassProps(settings.mass(), inertia);
  }
  rb->updateInertiaTensor();
  SetContinuousCollision(*rb);
}

void PhysicsWorld::Configure(Rigidbody& rigidbody) {
  Body* body = FindBody(rigidbody);
  if (!body) return;
  auto* rb = btRigidBody::upcast(body->object.get());
  if (rb->getBroadphaseHandle()) _bullet->world.removeRigidBody(rb);
  int flags = rb->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
  rb->setCollisionFlags(flags);
  rb->setFlags(rigidbody.useGravity() ? 0 : BT_DISABLE_WORLD_GRAVITY);
  rb->setGravity(rigidbody.useGravity() ? _bullet->world.getGravity() : btVector3(0, 0, 0));
  rb->setDamping(rigidbody.drag(), rigidbody.angularDrag());
  ApplyMass(*body);
  if (rigidbody.isKinematic()) {
    rb->setLinearVelocity(btVector3(0, 0, 0));
    rb->setAngularVelocity(btVector3(0, 0, 0));
    rb->setInterpolationWorldTransform(rb->getWorldTransform());
    rb->forceActivationState(DISABLE_DEACTIVATION);
  } else {
    rb->forceActivationState(ACTIVE_TAG);
    rb->setDeactivationTime(0);
  }
  Insert(*body);
}

void PhysicsWorld::Add(Rigidbody& rigidbody) {
  if (FindBody(rigidbody)) return;
  // Created empty first, because attachedRigidbody names this Rigidbody only once its `_body` is
  // set, and the search below relies on that.
  Body& own = CreateBody(&rigidbody, {});
  // Take the colliders that now belong to this body from the bodies that had them.
  std::vector<Body*> donors;
  // A separate list of donors is needed since DestroyBody erases from `_bodies` during the loop
  // that follows.
  for (auto& body : _bodies) {
    if (body.get() != &own) donors.push_back(body.get());
  }
  for (Body* donor : donors) {
    std::vector<Collider*> moving;
    for (Collider* c : donor->colliders) {
      if (c->attachedRigidbody() == &rigidbody) moving.push_back(c);
    }
    if (moving.empty()) continue;
    own.colliders.insert(own.colliders.end(), moving.begin(), moving.end());
    // A loose body without its collider would have no origin, so it is destroyed. A donor with a
    // Rigidbody stays, even when it has no colliders left.
    if (moving.size() == donor->colliders.size() && !donor->rigidbody) {
      DestroyBody(*donor);
    } else {
      std::erase_if(donor->colliders, [&](Collider* c) { return c->attachedRigidbody() == &rigidbody; });
      RebuildShape(*donor);
    }
  }
  // Colliders arrive grouped by donor; sorting by id restores registration order, so child indices
  // do not depend on the order of the donors.
  std::sort(own.colliders.begin(), own.colliders.end(),
            [](const Collider* a, const Collider* b) { return a->_physicsId < b->_physicsId; });
  RebuildShape(own);
}

void PhysicsWorld::Remove(Rigidbody& rigidbody) {
  Body* body = FindBody(rigidbody);
  if (!body) return;
  // Copied because DestroyBody frees the body together with its list.
  std::vector<Collider*> colliders = body->colliders;
  // Cleared before the colliders are added again, so that attachedRigidbody no longer returns this
  // Rigidbody. The colliders keep their ids, so a contact that goes on is still the same pair and
  // raises no second enter.
  rigidbody._body = nullptr;
  DestroyBody(*body);
  // Its colliders stay in the world: static, or part of a body further up.
  for (Collider* c : colliders) Add(*c);
}

void PhysicsWorld::Add(Collider& collider) {
  // An id already held is kept, as when Remove(Rigidbody&) adds its colliders again; a new one is
  // given only on first entry or after a removal.
  if (collider._physicsId == 0) collider._physicsId = _nextColliderId++;
  if (FindBody(collider)) return;
  Rigidbody* rigidbody = collider.attachedRigidbody();
  Body* body = rigidbody ? FindBody(*rigidbody) : nullptr;
  // Triggers and colliders without a Rigidbody in the world get a body of their own.
  if (!body) {
    CreateBody(nullptr, {&collider});
    return;
  }
  body->colliders.push_back(&collider);
  RebuildShape(*body);
}

void PhysicsWorld::Remove(Collider& collider) {
  if (Body* body = FindBody(collider)) {
    if (body->rigidbody) {
      std::erase(body->colliders, &collider);
      RebuildShape(*body);
    } else {
      DestroyBody(*body);
    }
  }
  // Contacts point at the collider and must not outlive its stay in the world. With them gone, the
  // next step raises no exit hook for these pairs.
  DropContactsOf(collider);
  collider._physicsId = 0;
}

// Only marks the body. The next sync rebuilds it, so several setters in a row cost one rebuild.
void PhysicsWorld::ShapeChanged(const Collider& collider) {
  if (Body* body = FindBody(collider)) body->layoutStale = true;
}

void PhysicsWorld::DropContactsOf(const Collider& collider) {
  std::erase_if(_contacts, [&](const auto& entry) { return entry.second.a == &collider || entry.second.b == &collider; });
}

void PhysicsWorld::SyncFromTransforms() {
  // A layout depends on scales and parents, and on child poses when a
  // collider sits below the body's object: skip it while none of those
  // changed, so steps and ray casts just check poses, and a pose only when
  // its transform or a parent changed.
  const bool hierarchyChanged = Transform::hierarchyVersion() != _hierarchySeen;
  const bool arrangementChanged = Transform::arrangementVersion() != _arrangementSeen;
  _hierarchySeen = Transform::hierarchyVersion();
  _arrangementSeen = Transform::arrangementVersion();
  for (auto& owned : _bodies) {
    Body& body = *owned;
    if (body.colliders.empty() && !body.rigidbody) continue;
    const Transform& origin = body.origin();
    const uint64_t poseVersion = origin.poseVersion();
    if (hierarchyChanged || poseVersion != body.poseVersion) {
      body.poseVersion = poseVersion;
      Vector3 position;
      Quaternion rotation;
      origin.GetPositionAndRotation(position, rotation);
      if (!Near(position, body.position) || !Near(rotation, body.rotation)) {
        body.object->setWorldTransform(ToBullet(position, rotation));
        if (body.isDynamic()) {
          // Moved by code: a teleport, not a sweep.
          auto* rb = btRigidBody::upcast(body.object.get());
          rb->setInterpolationWorldTransform(rb->getWorldTransform());
          rb->activate(true);
        }
        _bullet->world.updateSingleAabb(body.object.get());
        body.position = position;
        body.rotation = rotation;
      }
    }
    if (!body.layoutStale && !hierarchyChanged && !(arrangementChanged && !body.flat)) continue;
    body.layoutStale = false;
    if (body.LayoutChanged(body.CurrentLayout())) RebuildShape(body);
  }
}

void PhysicsWorld::WriteBackPoses() {
  for (auto& owned : _bodies) {
    Body& body = *owned;
    if (!body.isDynamic() || !body.object->isActive()) continue;
    const btTransform& pose = body.object->getWorldTransform();
    body.position = FromBullet(pose.getOrigin());
    body.rotation = FromBullet(pose.getRotation());
    body.origin().SetPositionAndRotation(body.position, body.rotation);
    body.poseVersion = body.origin().poseVersion();  // the world's own write
  }
}

void PhysicsWorld::FixedStep(float seconds) {
  SyncFromTransforms();
  // No sub-steps: exactly one step of `seconds`, with no interpolation.
  _bullet->world.stepSimulation(seconds, 0, seconds);
  WriteBackPoses();
  DispatchContacts(GatherContacts());
}

std::map<PhysicsWorld::ContactKey, PhysicsWorld::Contact> PhysicsWorld::GatherContacts() const {
  std::map<ContactKey, Contact> contacts;
  const int manifolds = _bullet->dispatcher.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* manifold = _bullet->dispatcher.getManifoldByIndexInternal(i);
    const auto* body0 = static_cast<const Body*>(manifold->getBody0()->getUserPointer());
    const auto* body1 = static_cast<const Body*>(manifold->getBody1()->getUserPointer());
    for (int j = 0; j < manifold->getNumContacts(); ++j) {
      const btManifoldPoint& p = manifold->getContactPoint(j);
      if (p.getDistance() > kContactOffset) continue;
      Collider* c0 = body0->ColliderAt(p.m_index0);
      Collider* c1 = body1->ColliderAt(p.m_index1);
      if (!c0 || !c1) continue;
      if (c0->isTrigger() || c1->isTrigger()) {
        // A trigger riding on a body does not touch that body.
        Rigidbody* r0 = c0->gameObject().GetComponentInParent<Rigidbody>();
        if (r0 && r0 == c1->gameObject().GetComponentInParent<Rigidbody>()) continue;
      }
      const bool swap = c0->_physicsId > c1->_physicsId;
      Collider* a = swap ? c1 : c0;
      Collider* b = swap ? c0 : c1;
      Contact& contact = contacts.try_emplace({a->_physicsId, b->_physicsId}, Contact{a, b, {}}).first->second;
      // Bullet's normal lies on body 1 and points toward body 0.
      Vector3 normal = FromBullet(p.m_normalWorldOnB);
      Vector3 point = (FromBullet(p.getPositionWorldOnA()) + FromBullet(p.getPositionWorldOnB())) * 0.5f;
      contact.points.push_back({point, swap ? -normal : normal, p.getDistance(), a, b});
    }
  }
  return contacts;
}

void PhysicsWorld::DispatchContacts(std::map<ContactKey, Contact> current) {
  enum class Phase { Enter, Stay, Exit };
  struct Event {
    Phase phase;
    // Held as Ref because a hook called for an earlier event may destroy either collider.
    Ref<Collider> a;
    Ref<Collider> b;
    std::vector<ContactPoint> points;
  };
  std::vector<Event> events;
  auto previous = _contacts.begin();
  auto now = current.begin();
  // Walks both sorted maps side by side. With pairs 1-2 and 1-3 before and 1-3 and 2-3 now, it
  // records an exit for 1-2, a stay for 1-3 and an enter for 2-3.
  while (previous != _contacts.end() || now != current.end()) {
    if (now == current.end() || (previous != _contacts.end() && previous->first < now->first)) {
      events.push_back({Phase::Exit, previous->second.a, previous->second.b, {}});
      ++previous;
    } else if (previous == _contacts.end() || now->first < previous->first) {
      events.push_back({Phase::Enter, now->second.a, now->second.b, now->second.points});
      ++now;
    } else {
      events.push_back({Phase::Stay, now->second.a, now->second.b, now->second.points});
      ++previous;
      ++now;
    }
  }
  // Hooks may add and remove colliders: the world's state is settled first.
  _contacts = std::move(current);

  for (Event& event : events) {
    Collider* a = event.a.Get();
    Collider* b = event.b.Get();
    // Once one side is gone, the other hears nothing more of the pair.
    if (!a || !b) continue;
    if (a->isTrigger() || b->isTrigger()) {
      // Triggers have hooks for enter and exit only.
      if (event.phase == Phase::Stay) continue;
      const bool enter = event.phase == Phase::Enter;
      const char* name = enter ? "OnTriggerEnter" : "OnTriggerExit";
      NotifyObjects(*a, name, [&](Component& c) { enter ? c.OnTriggerEnter(*b) : c.OnTriggerExit(*b); });
      NotifyObjects(*b, name, [&](Component& c) { enter ? c.OnTriggerEnter(*a) : c.OnTriggerExit(*a); });
      continue;
    }
    Collision toA{b, event.points};
    Collision toB{a, event.points};
    // The points were stored from the side of `a`. For `b` the normal is reversed and the two
    // colliders change places, so that each receiver finds itself in `thisCollider`.
    for (ContactPoint& p : toB.contacts) {
      p.normal = -p.normal;
      std::swap(p.thisCollider, p.otherCollider);
    }
    const char* name = event.phase == Phase::Enter ? "OnCollisionEnter"
                       : event.phase == Phase::Stay ? "OnCollisionStay"
                                                    : "OnCollisionExit";
    auto deliver = [phase = event.phase](Component& c, const Collision& collision) {
      if (phase == Phase::Enter) c.OnCollisionEnter(collision);
      else if (phase == Phase::Stay) c.OnCollisionStay(collision);
      else c.OnCollisionExit(collision);
    };
    NotifyObjects(*a, name, [&](Component& c) { deliver(c, toA); });
    NotifyObjects(*b, name, [&](Component& c) { deliver(c, toB); });
  }
}

std::optional<RaycastHit> PhysicsWorld::Raycast(const Ray& ray, float maxDistance, LayerMask layerMask) {
  const float distance = std::min(maxDistance, kMaxRayDistance);
  if (!(distance > 0) || !(ray.direction.sqrMagnitude() > 0.5f)) return std::nullopt;
  SyncFromTransforms();

  // The nearest hit on a collider whose object is on a layer of the mask. A
  // compound reports the index of the child it hit as the triangle index.
  struct LayerRayCallback : btCollisionWorld::RayResultCallback {
    LayerMask mask;
    Collider* collider = nullptr;
    btVector3 normal;

    explicit LayerRayCallback(LayerMask m) : mask(m) {}

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
      const auto* body = static_cast<const Body*>(result.m_collisionObject->getUserPointer());
      Collider* hit = body->ColliderAt(result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : 0);
      if (!hit || !mask.Contains(hit->gameObject().layer()) || result.m_hitFraction >= m_closestHitFraction) {
        return m_closestHitFraction;
      }
      m_closestHitFraction = result.m_hitFraction;
      m_collisionObject = result.m_collisionObject;
      collider = hit;
      normal = normalInWorldSpace ? result.m_hitNormalLocal
                                  : m_collisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
      return m_closestHitFraction;
    }
  };

  const btVector3 from = ToBullet(ray.origin);
  const btVector3 to = ToBullet(ray.GetPoint(distance));
  LayerRayCallback callback(layerMask);
  _bullet->world.rayTest(from, to, callback);
  if (!callback.collider) return std::nullopt;
  RaycastHit hit;
  hit.distance = callback.m_closestHitFraction * distance;
  hit.point = ray.GetPoint(hit.distance);
  hit.normal = FromBullet(callback.normal.normalized());
  hit.collider = callback.collider;
  return hit;
}

}  // namespace engine
