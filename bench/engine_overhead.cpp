// What the engine's physics and navigation façades cost over the bare
// libraries, on a 5 v 5 match: per frame, one physics step plus one
// navigation update by the engine, against a raw Bullet world with the same
// bodies and a raw Detour crowd with the same agents doing the same work
// (the crowd moving the kinematic units' bodies). Each round copies a match
// that the real game has played for a second into the bare libraries, then
// runs both for the same frames. The whole game frame is measured beside it.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavCrowdSettings.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavMeshVolume.h"
#include "engine/nav/NavWorld.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "tools/matchlab/MatchLab.h"

namespace {

using engine::Collider;
using engine::FromBullet;
using engine::NavAgent;
using engine::NavCrowdSettings;
using engine::Rigidbody;
using engine::ToBullet;
using engine::Vector3;

// A round advances navigation by 120 / 60 = 2 seconds; this count also turns the summed times into
// a cost per frame.
constexpr int kFramesPerRound = 120;
constexpr float kFrame = 1.0f / 60.0f;

// Builds the Bullet shape for one collider whose sizes are already scaled. The caller owns the
// result and must keep it alive while a body or compound points to it.
std::unique_ptr<btCollisionShape> MakeShape(const Collider::Shape& shape) {
  switch (shape.kind) {
    case Collider::Shape::Kind::Box: return std::make_unique<btBoxShape>(ToBullet(shape.halfExtents));
    case Collider::Shape::Kind::Sphere: return std::make_unique<btSphereShape>(shape.radius);
    case Collider::Shape::Kind::Capsule: {
      // Bullet's capsule takes the length between the cap centres, not the full height: height 1.8
      // with radius 0.3 gives 1.2. A height below the diameter, such as 0.5 with radius 0.3, is
      // clamped to 0, which leaves a sphere.
      const float cylinder = std::max(shape.height - 2 * shape.radius, 0.0f);
      if (shape.axis == 0) return std::make_unique<btCapsuleShapeX>(shape.radius, cylinder);
      if (shape.axis == 2) return std::make_unique<btCapsuleShapeZ>(shape.radius, cylinder);
      // Any axis other than 0 or 2 ends up here, along y.
      return std::make_unique<btCapsuleShape>(shape.radius, cylinder);
    }
  }
  throw std::logic_error("unknown shape");
}

// The match's bodies in a plain Bullet world, as a program on Bullet alone
// would set them up: one object per body, its colliders as children of a
// compound only where they are off the body's origin.
class BareBullet {
 public:
  explicit BareBullet(engine::Scene& scene) {
    world.setGravity(btVector3(0, -9.81f, 0));
    // Colliders are grouped by the body they belong to; those without one share the null key. The
    // map is ordered by pointer, so the order in which bodies enter the world can differ between
    // runs.
    std::map<Rigidbody*, std::vector<Collider*>> bodies;
    for (Collider* c : scene.FindObjectsOfType<Collider>()) bodies[c->attachedRigidbody()].push_back(c);
    for (auto& [rigidbody, colliders] : bodies) {
      if (rigidbody) {
        Add(rigidbody, colliders);
      } else {
        // Colliders without a body are added one at a time, so each becomes its own static object
        // placed at its own transform.
        for (Collider* c : colliders) Add(nullptr, {c});
      }
    }
  }

  // With zero substeps Bullet advances by exactly the given time in a single step, without its
  // accumulator or interpolation, so one call is one physics step.
  void Step(float seconds) { world.stepSimulation(seconds, 0, seconds); }

  // Kinematic bodies moved by their objects' navigation agents.
  std::vector<std::pair<btRigidBody*, NavAgent*>> driven;

 private:
  // Adds one object to the world, static when rigidbody is null. The list must not be empty, since
  // its first collider is read unconditionally.
  void Add(Rigidbody* rigidbody, const std::vector<Collider*>& colliders) {
    const engine::Transform& origin = rigidbody ? rigidbody->transform() : colliders.front()->transform();
    btCollisionShape* shape = nullptr;
    const Collider::Shape first = colliders.front()->ScaledShape(colliders.front()->transform().lossyScale());
    // A bare shape has no offset of its own, so it fits only a lone collider that sits on the
    // body's own transform with a zero centre. The transforms are compared by address, not by
    // value.
    if (colliders.size() == 1 && &colliders.front()->transform() == &origin && first.center == Vector3::zero()) {
      shape = Keep(MakeShape(first));
    } else {
      auto compound = std::make_unique<btCompoundShape>();
      const engine::Quaternion inverse = origin.rotation().inverse();
      for (Collider* c : colliders) {
        const engine::Transform& t = c->transform();
        const Collider::Shape s = c->ScaledShape(t.lossyScale());
        const engine::Quaternion rotation = (inverse * t.rotation()).normalized();
        // The collider's pose is expressed in the body's frame. With no rotation, a body at (10,
        // 0, 0) and a collider at (10, 1, 0) with centre (0, 0.5, 0) give (0, 1, 0) + (0, 0.5, 0)
        // = (0, 1.5, 0).
        const Vector3 position = inverse * (t.position() - origin.position()) + rotation * s.center;
        // The compound does not own its children, so they are kept alongside it.
        compound->addChildShape(ToBullet(position, rotation), Keep(MakeShape(s)));
      }
      shape = Keep(std::move(compound));
    }
    const btTransform pose = ToBullet(origin.position(), origin.rotation());
    if (!rigidbody) {
      auto object = std::make_unique<btCollisionObject>();
      object->setCollisionShape(shape);
      object->setWorldTransform(pose);
      const bool trigger = colliders.front()->isTrigger();
      // A trigger still reports overlaps but pushes nothing.
      object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                                (trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
      if (trigger) {
        // Bullet pairs two objects only if each one's mask contains the other's group. Triggers
        // therefore meet dynamic and kinematic bodies, while plain static objects meet dynamic
        // ones only.
        world.addCollisionObject(object.get(), btBroadphaseProxy::SensorTrigger,
                                 btBroadphaseProxy::DefaultFilter | btBroadphaseProxy::KinematicFilter);
      } else {
        world.addCollisionObject(object.get(), btBroadphaseProxy::StaticFilter, btBroadphaseProxy::DefaultFilter);
      }
      objects.push_back(std::move(object));
      return;
    }
    const bool kinematic = rigidbody->isKinematic();
    btVector3 inertia(0, 0, 0);
    if (!kinematic) shape->calculateLocalInertia(rigidbody->mass(), inertia);
    // Bullet takes zero mass to mean a body that forces cannot move, so a kinematic body gets zero
    // mass and zero inertia whatever its component says.
    btRigidBody::btRigidBodyConstructionInfo info(kinematic ? 0 : rigidbody->mass(), nullptr, shape, inertia);
    auto body = std::make_unique<btRigidBody>(info);
    body->setWorldTransform(pose);
    body->setDamping(rigidbody->drag(), rigidbody->angularDrag());
    if (kinematic) {
      body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
      // The body is moved by writing its transform, not by a velocity, so it must not be put to
      // sleep for seeming still.
      body->forceActivationState(DISABLE_DEACTIVATION);
      world.addRigidBody(body.get(), btBroadphaseProxy::KinematicFilter,
                         btBroadphaseProxy::DefaultFilter | btBroadphaseProxy::SensorTrigger);
      // Both pointers are borrowed: the body belongs to objects and the agent to the scene, so the
      // scene must outlive the use of this list.
      if (auto* agent = rigidbody->gameObject().GetComponent<NavAgent>()) driven.emplace_back(body.get(), agent);
    } else {
      if (!rigidbody->useGravity()) body->setGravity(btVector3(0, 0, 0));
      // Velocities are carried over so that the copy continues the motion of the match instead of
      // starting from rest.
      body->setLinearVelocity(ToBullet(rigidbody->velocity()));
      body->setAngularVelocity(ToBullet(rigidbody->angularVelocity()));
      world.addRigidBody(body.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    }
    objects.push_back(std::move(body));
  }

  // Takes ownership and returns a plain pointer, which stays valid as the vector grows because the
  // shape itself lives on the heap.
  btCollisionShape* Keep(std::unique_ptr<btCollisionShape> shape) {
    shapes.push_back(std::move(shape));
    return shapes.back().get();
  }

  // The declaration order matters: the dispatcher is built from the configuration, and the world
  // from all four members above it.
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
};

// The match's navigation mesh and agents in a plain Detour crowd, with the
// engine's agent parameters.
class BareDetour {
 public:
  BareDetour(engine::Scene& scene, const engine::NavMeshBuildSettings& settings) {
    std::vector<engine::NavMeshBuilder::Box> boxes;
    for (auto* volume : scene.FindObjectsOfType<engine::NavMeshVolume>()) {
      boxes.push_back({volume->WorldCorners(), volume->isObstacle()});
    }
    tile = engine::NavMeshBuilder::Build(boxes, settings);
    // The order is fixed, as the query and the crowd both need an initialised mesh; the first
    // failure skips the rest and throws.
    if (tile.empty() || dtStatusFailed(mesh->init(tile.data(), static_cast<int>(tile.size()), 0)) ||
        dtStatusFailed(query->init(mesh.get(), NavCrowdSettings::kMaxQueryNodes)) ||
        !crowd->init(NavCrowdSettings::kInitialCapacity, NavCrowdSettings::kMaxAgentRadius, mesh.get())) {
      throw std::runtime_error("the bare navigation mesh could not be made");
    }
    // Must follow the crowd's init, which fills in default avoidance settings and would overwrite
    // these.
    NavCrowdSettings::ConfigureAvoidance(*crowd);
    for (NavAgent* agent : scene.FindObjectsOfType<NavAgent>()) Add(*agent);
  }

  void Update(float seconds) { crowd->update(seconds, nullptr); }
  // Where the crowd has moved the agent's object to.
  Vector3 PositionOf(const NavAgent& agent) const {
    // An agent that was not taken into the crowd keeps its present position. For the others the
    // base offset is added to the crowd's point on the mesh: (3, 0.1, 4) with offset 1 gives (3,
    // 1.1, 4).
    auto it = indices.find(&agent);
    if (it == indices.end()) return agent.transform().position();
    const float* p = crowd->getAgent(it->second)->npos;
    return Vector3{p[0], p[1], p[2]} + Vector3(0, agent.baseOffset(), 0);
  }

 private:
  // Detour objects come from the library's own allocator, so they must go back through its free
  // functions, not delete.
  struct Free {
    void operator()(dtNavMesh* m) const { dtFreeNavMesh(m); }
    void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
    void operator()(dtCrowd* c) const { dtFreeCrowd(c); }
  };

  bool Nearest(const Vector3& at, dtPolyRef& ref, float* point) const {
    const float p[3] = {at.x, at.y, at.z};
    // Detour reports success even when no polygon lies within the search extents and then leaves
    // the reference at 0, hence the second test.
    return dtStatusSucceed(query->findNearestPoly(p, NavCrowdSettings::kPlacementExtents, &filter, &ref, point)) && ref;
  }

  // Copies an agent into the crowd at the nearest mesh point. One that is off the mesh, finds no
  // polygon or meets a full crowd is left out of indices, which PositionOf allows for.
  void Add(NavAgent& agent) {
    if (!agent.isOnNavMesh()) return;
    dtPolyRef ref = 0;
    float point[3];
    if (!Nearest(agent.transform().position(), ref, point)) return;
    dtCrowdAgentParams p;
    NavCrowdSettings::FillAgentParams(agent, p);
    const int index = crowd->addAgent(point, &p);
    if (index < 0) return;
    indices[&agent] = index;
    // Reuses ref and point for the destination; the start point has already been consumed by
    // addAgent. A stopped or pathless agent gets no target.
    if (agent.hasPath() && !agent.isStopped() && Nearest(agent.destination(), ref, point)) {
      crowd->requestMoveTarget(index, ref, point);
    }
  }

  // The mesh is initialised without the flag that hands it this memory, so the buffer must outlive
  // it. Members are destroyed in reverse order: crowd, query, mesh, then tile.
  std::vector<unsigned char> tile;
  std::unique_ptr<dtNavMesh, Free> mesh{dtAllocNavMesh()};
  std::unique_ptr<dtNavMeshQuery, Free> query{dtAllocNavMeshQuery()};
  std::unique_ptr<dtCrowd, Free> crowd{dtAllocCrowd()};
  dtQueryFilter filter;
  std::map<const NavAgent*, int> indices;
};

// Returns a five-a-side match already stepped through 60 frames, one second of play.
std::unique_ptr<MatchLab> PlayedMatch(uint32_t seed) {
  auto lab = std::make_unique<MatchLab>(seed, 5, 5);
  lab->Start();
  for (int i = 0; i < 60; ++i) lab->engine().Step(kFrame);  // everyone is running by now
  return lab;
}

// Times one call by the wall clock. Both sides make one such call per part and frame, so they bear
// the same clock overhead.
template <class F>
double Seconds(F&& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_PhysicsAndNavigation5v5EngineVersusBareLibraries(benchmark::State& state) {
  engine::Debug::SetStderrEnabled(false);
  engine::Resources::SetRoot(FOOTBALL_SOURCE_DIR "/resources");
  const float fixedStep = engine::Time::fixedDeltaTime();
  double engineSeconds[2] = {0, 0};  // physics, navigation
  double bareSeconds[2] = {0, 0};
  uint32_t seed = 1;
  for (auto _ : state) {
    auto lab = PlayedMatch(seed);
    engine::Engine& engine = lab->engine();
    // Both copies are taken after the match has played and before either side runs, so the two
    // start from the same state.
    BareBullet bullet(engine.scene());
    BareDetour detour(engine.scene(), engine.GetModule<engine::NavWorld>().settings());
    auto& physics = engine.GetModule<engine::PhysicsWorld>();
    auto& navigation = engine.GetModule<engine::NavWorld>();

    // Each side's physics and navigation, timed apart.
    double engineRound[2] = {0, 0};
    double bareRound[2] = {0, 0};
    auto runEngine = [&] {
      for (int i = 0; i < kFramesPerRound; ++i) {
        engineRound[0] += Seconds([&] { physics.FixedStep(fixedStep); });
        engineRound[1] += Seconds([&] { navigation.Update(kFrame); });
      }
    };
    auto runBare = [&] {
      for (int i = 0; i < kFramesPerRound; ++i) {
        bareRound[0] += Seconds([&] { bullet.Step(fixedStep); });
        // Moving the kinematic bodies counts as navigation time. The crowd supplies positions
        // only, so each body keeps its rotation.
        bareRound[1] += Seconds([&] {
          detour.Update(kFrame);
          for (auto& [body, agent] : bullet.driven) {
            body->setWorldTransform(
                ToBullet(detour.PositionOf(*agent), FromBullet(body->getWorldTransform().getRotation())));
          }
        });
      }
    };
    // Alternate which runs first, so neither always meets warm caches.
    if (seed % 2) {
      // Seeds 1 to 20 give ten rounds with each order.
      runEngine();
      runBare();
    } else {
      runBare();
      runEngine();
    }
    for (int part = 0; part < 2; ++part) {
      engineSeconds[part] += engineRound[part];
      bareSeconds[part] += bareRound[part];
    }
    // The reported time is the engine's alone; the bare libraries appear only in the counters.
    state.SetIterationTime(engineRound[0] + engineRound[1]);
    ++seed;
  }
  // For example, 20 rounds of 120 frames make 2400, so an engine total of 0.12 s reads as 50 us a
  // frame.
  const double frames = static_cast<double>(state.iterations()) * kFramesPerRound;
  const double engineTotal = engineSeconds[0] + engineSeconds[1];
  const double bareTotal = bareSeconds[0] + bareSeconds[1];
  state.counters["engine_us"] = 1e6 * engineTotal / frames;
  state.counters["bare_us"] = 1e6 * bareTotal / frames;
  // A ratio of sums, not a mean of per-round ratios, so slower rounds weigh more.
  state.counters["ratio"] = engineTotal / bareTotal;
  state.counters["physics_ratio"] = engineSeconds[0] / bareSeconds[0];
  state.counters["nav_ratio"] = engineSeconds[1] / bareSeconds[1];
}
// Manual time keeps building the match and its copies out of the result.
BENCHMARK(BM_PhysicsAndNavigation5v5EngineVersusBareLibraries)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

// The whole game frame of the same matches, beside it.
void BM_WholeFrame5v5(benchmark::State& state) {
  engine::Debug::SetStderrEnabled(false);
  engine::Resources::SetRoot(FOOTBALL_SOURCE_DIR "/resources");
  uint32_t seed = 1;
  auto lab = PlayedMatch(seed);
  for (auto _ : state) {
    if (!lab->running()) {
      state.PauseTiming();
      // A finished match is replaced by one with the next seed while the clock is paused. The new
      // one is played in before the old one is destroyed, so both exist for a moment.
      lab = PlayedMatch(++seed);
      state.ResumeTiming();
    }
    lab->engine().Step(kFrame);
  }
}
BENCHMARK(BM_WholeFrame5v5)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
