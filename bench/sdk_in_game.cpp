// The SDK's cost in the running game. A seeded 5 v 5 match stepped at a fixed
// 60 Hz step as fast as it goes, first without the SDK (no start hooks, no
// services), then with its start hooks and the shipped services running —
// in that order, since start hooks stay registered for the process. And the
// headless start, from nothing loaded to the first frame.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/football/GameOptions.h"
#include "app/football/GameSession.h"
#include "app/football/SdkRuntime.h"
#include "engine/core/Debug.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/core/Resources.h"
#include "engine/core/StaticState.h"
#include "tools/matchlab/MatchLab.h"

namespace {

void RunMatches(benchmark::State& state, bool withSdk) {
  engine::Debug::SetStderrEnabled(false);
  engine::Resources::SetRoot(FOOTBALL_SOURCE_DIR "/resources");
  if (withSdk) SdkRuntime::RegisterStartHooks();
  uint32_t seed = 1;
  auto start = [&] {
    auto lab = std::make_unique<MatchLab>(seed++, 5, 5);
    if (withSdk) SdkRuntime::StartServices(lab->engine().scene());
    lab->Start();
    return lab;
  };
  auto lab = start();
  int64_t frames = 0;
  for (auto _ : state) {
    if (!lab->running()) {
      state.PauseTiming();
      lab.reset();
      lab = start();
      state.ResumeTiming();
    }
    lab->engine().Step(1.0f / 60.0f);
    ++frames;
  }
  state.counters["frames_per_s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}

void BM_Match5v5WithoutSdk(benchmark::State& state) { RunMatches(state, false); }
void BM_Match5v5WithSdk(benchmark::State& state) { RunMatches(state, true); }
BENCHMARK(BM_Match5v5WithoutSdk)->Unit(benchmark::kMicrosecond)->MinTime(3.0);
BENCHMARK(BM_Match5v5WithSdk)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

// A fresh data folder and nothing cached each time, as at a first launch:
// the navigation mesh comes from the resources, as shipped.
void BM_HeadlessStartToFirstFrame(benchmark::State& state) {
  engine::Debug::SetStderrEnabled(false);
  for (auto _ : state) {
    state.PauseTiming();
    engine::StaticState::ResetForTests();
    engine::Resources::SetRoot(FOOTBALL_SOURCE_DIR "/resources");
    std::string folder = (std::filesystem::temp_directory_path() / "football-start-XXXXXX").string();
    if (!mkdtemp(folder.data())) {
      state.SkipWithError("cannot make a temporary data folder");
      break;
    }
    GameOptions options;
    options.headless = true;
    options.dataDir = folder;
    state.ResumeTiming();
    {
      GameSession session(options);
      engine::HeadlessRunner(session.engine(), 1.0f / 60).Run(1);
      state.PauseTiming();
    }
    std::filesystem::remove_all(folder);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_HeadlessStartToFirstFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
