// Headless simulation speed of a 5 v 5 match with one ball: simulated frames
// per wall-clock second, and where a frame's time goes (physics, navigation,
// animation, game code).
#include <benchmark/benchmark.h>

#include "engine/core/Debug.h"
#include "engine/core/Resources.h"
#include "tools/matchlab/MatchLab.h"

namespace {

void BM_Match5v5(benchmark::State& state) {
  engine::Debug::SetStderrEnabled(false);
  engine::Resources::SetRoot(FOOTBALL_SOURCE_DIR "/resources");
  uint32_t seed = 1;
  auto lab = std::make_unique<MatchLab>(seed, 5, 5);
  lab->Start();
  lab->engine().SetProfiling(true);
  int64_t frames = 0;
  for (auto _ : state) {
    if (!lab->running()) {
      // A goal ended it: go on with a fresh match, outside the measured time.
      state.PauseTiming();
      lab.reset();
      lab = std::make_unique<MatchLab>(++seed, 5, 5);
      lab->Start();
      lab->engine().SetProfiling(true);
      state.ResumeTiming();
    }
    lab->engine().Step(1.0f / 60.0f);
    ++frames;
  }
  state.counters["frames_per_s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
  const auto& profile = lab->engine().profile();
  double total = static_cast<double>(profile.total());
  for (const auto& entry : profile.entries()) {
    if (total > 0) state.counters["%" + entry.name] = 100.0 * static_cast<double>(entry.nanoseconds) / total;
  }
}
BENCHMARK(BM_Match5v5)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
