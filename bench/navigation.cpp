// One crowd update of 20 agents running across a 20 x 30 pitch with a wall.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Engine.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/NavWorld.h"

using namespace engine;

static void BM_CrowdUpdate20Agents(benchmark::State& state) {
  Engine engine;
  Scene& scene = engine.scene();
  GameObject& pitch = scene.CreateGameObject("Pitch");
  // The box is 1 thick and centred at -0.5, which puts its top at y 0, where the agents stand.
  pitch.transform().SetPosition({0, -0.5f, 0});
  pitch.AddComponent<NavMeshSurface>().SetSize({20, 1, 30});
  GameObject& wall = scene.CreateGameObject("Wall");
  wall.transform().SetPosition({0, 1, 0});
  wall.AddComponent<NavMeshObstacle>().SetSize({8, 2, 1});
  // Comes after the surface and the wall so that both are in the mesh, and before the agents that
  // need it.
  NavMesh::Build();

  std::vector<NavAgent*> agents;
  for (int i = 0; i < 20; ++i) {
    GameObject& unit = scene.CreateGameObject("Unit");
    const float side = i % 2 ? 12.0f : -12.0f;
    // Each pair shares a column and starts at opposite ends: units 0 and 1 stand at x -7, z -12
    // and 12, and run at each other. The ten columns reach x 6.5.
    unit.transform().SetPosition({static_cast<float>(i / 2) * 1.5f - 7, 0, side});
    auto& agent = unit.AddComponent<NavAgent>();
    agent.SetSpeed(4);
    agent.SetDestination({static_cast<float>(i / 2) * 1.5f - 7, 0, -side});
    agents.push_back(&agent);
  }
  NavWorld& world = engine.GetModule<NavWorld>();

  for (auto _ : state) {
    world.Update(1.0f / 60.0f);
    // Arrived agents turn back, so the crowd keeps running.
    state.PauseTiming();
    for (NavAgent* agent : agents) {
      if (agent->remainingDistance() < 0.5f) {
        Vector3 d = agent->destination();
        // Only z flips, so an agent that arrives at (-7, 0, 12) heads back to (-7, 0, -12).
        agent->SetDestination({d.x, 0, -d.z});
      }
    }
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CrowdUpdate20Agents)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
