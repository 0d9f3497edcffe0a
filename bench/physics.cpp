// One fixed physics step of 30 balls resting on a floor and against each other.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

using namespace engine;

static void BM_PhysicsStep30BodiesInContact(benchmark::State& state) {
  Engine engine;
  Scene& scene = engine.scene();
  GameObject& floor = scene.CreateGameObject("Floor");
  floor.transform().SetPosition({0, -0.5f, 0});
  floor.AddComponent<BoxCollider>().SetSize({40, 1, 40});
  std::vector<Rigidbody*> balls;
  for (int i = 0; i < 30; ++i) {
    GameObject& ball = scene.CreateGameObject("Ball");
    ball.transform().SetPosition({static_cast<float>(i % 6), 0.5f, static_cast<float>(i / 6)});  // touching
    ball.AddComponent<SphereCollider>().SetRadius(0.5f);
    balls.push_back(&ball.AddComponent<Rigidbody>());
  }
  PhysicsWorld& world = engine.GetModule<PhysicsWorld>();
  const float step = Time::fixedDeltaTime();
  for (int i = 0; i < 50; ++i) world.FixedStep(step);  // settle

  int n = 0;
  for (auto _ : state) {
    // A small push keeps the touching pile awake, so every step solves it.
    balls[static_cast<size_t>(n++ % 30)]->AddForce({0.01f, 0, 0}, ForceMode::Impulse);
    world.FixedStep(step);
  }
}
BENCHMARK(BM_PhysicsStep30BodiesInContact)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
