// Frame cost of the animation and particle work of a full pitch: units
// running the unit controller, and effects bursting.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Resources.h"
#include "engine/core/TypeRegistry.h"
#include "engine/fx/ParticleSystem.h"

namespace {

// Takes the kick clip's event, as the game's event component does.
class KickReceiver : public engine::Component {
 public:
  void Kick() { ++kicks; }
  int kicks = 0;
};

void BM_AnimatedUnitsFrame(benchmark::State& state) {
  engine::Resources::SetRoot(FOOTBALL_SOURCE_DIR "/resources");
  // Google Benchmark may call this function several times while it settles the iteration count, so
  // this registration can run again under the same name in one process.
  engine::TypeRegistry::Instance()
      .Register<KickReceiver, engine::Component>("Bench.KickReceiver")
      .Method("Kick", &KickReceiver::Kick);
  engine::Engine e;
  std::vector<engine::Animator*> animators;
  for (int i = 0; i < state.range(0); ++i) {
    engine::GameObject& unit = e.scene().CreateGameObject("Unit");
    unit.AddComponent<KickReceiver>();
    auto& animator = unit.AddComponent<engine::Animator>();
    animator.SetControllerPath("Animators/Unit");
    animator.SetBool("Running", true);
    // Borrowed pointers: the units are created in the scene of `e`, which outlives the loop below.
    animators.push_back(&animator);
  }
  int frame = 0;
  for (auto _ : state) {
    // The counter is raised before the test, so the first kick falls on frame 30, then 60, 90:
    // every half second of game time at 1/60 s a step.
    if (++frame % 30 == 0) {
      for (auto* a : animators) a->SetTrigger("Kick");
    }
    e.Step(1.0f / 60.0f);
  }
  // Counts unit-frames: 1,000 iterations with 200 units give 200,000 items.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AnimatedUnitsFrame)->Arg(20)->Arg(200);

void BM_ParticleBurstsFrame(benchmark::State& state) {
  engine::Engine e;
  std::vector<engine::ParticleSystem*> effects;
  for (int i = 0; i < state.range(0); ++i) {
    effects.push_back(&e.scene().CreateGameObject("Fx").AddComponent<engine::ParticleSystem>());
  }
  int frame = 0;
  for (auto _ : state) {
    if (++frame % 30 == 0) {
      // All effects restart in the same frame, so the reported mean spreads each burst over the 29
      // frames without a Play call.
      for (auto* fx : effects) fx->Play();
    }
    e.Step(1.0f / 60.0f);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ParticleBurstsFrame)->Arg(10)->Arg(100);

}  // namespace

BENCHMARK_MAIN();
