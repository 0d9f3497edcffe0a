// Per-frame cost of the engine core: a scene of N objects with one updating
// component each, stepped headless.
#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"

namespace {

class Spinner : public engine::Component {
 public:
  void OnUpdate() override { _angle += 90.0f * engine::Time::deltaTime(); }

 private:
  float _angle = 0;
};

void BM_FrameWithUpdatingComponents(benchmark::State& state) {
  engine::Engine engine;
  const auto count = state.range(0);
  for (int64_t i = 0; i < count; ++i) engine.scene().CreateGameObject("Spinner").AddComponent<Spinner>();
  engine.Step(1.0f / 60.0f);
  for (auto _ : state) engine.Step(1.0f / 60.0f);
  // Seconds per component-frame; printed with an SI prefix (15n = 15 ns).
  state.counters["per_component"] = benchmark::Counter(
      static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameWithUpdatingComponents)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
