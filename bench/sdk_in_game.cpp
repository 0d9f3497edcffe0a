// The SDK's cost in the running game. A seeded 5 v 5 match stepped at a fixed
// 60 Hz step as fast as it goes, first without the SDK (no start hooks, no
// services), then with its start hooks and the shipped services running —
// in that order, since start hooks stay registered for the process —, with
// the game's gameplay events and then with them turned off, then with the
// analytics outbox on as well, the publisher pointed at a loopback port that
// refuses every connection (so each publish is stored, tried and kept: the
// outbox's whole path). And the headless start, from nothing loaded to the
// first frame.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/football/GameOptions.h"
#include "app/football/GameSession.h"
#include "app/football/SdkRuntime.h"
#include "engine/core/Debug.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/core/Resources.h"
#include "engine/core/StaticState.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/analytics/GameplayAnalytics.h"
#include "tools/matchlab/MatchLab.h"

namespace {

void RunMatches(benchmark::State& state, bool withSdk, const std::filesystem::path& resources = FOOTBALL_SOURCE_DIR
                                                                                        "/resources") {
  engine::Debug::SetStderrEnabled(false);
  engine::Resources::SetRoot(resources);
  game::GameplayAnalytics::ResetForTests();  // the setting of this folder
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
// The same with `sendGameplayEvents` false in a copy of the resources.
void BM_Match5v5WithSdkGameplayEventsOff(benchmark::State& state) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "football-bench-resources";
  std::filesystem::remove_all(folder);
  std::filesystem::copy(FOOTBALL_SOURCE_DIR "/resources", folder, std::filesystem::copy_options::recursive);
  std::ofstream(folder / game::GameplayAnalytics::SettingsPath) << R"({"sendGameplayEvents": false})";
  RunMatches(state, true, folder);
  engine::Resources::SetRoot(FOOTBALL_SOURCE_DIR "/resources");
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_Match5v5WithoutSdk)->Unit(benchmark::kMicrosecond)->MinTime(3.0);
BENCHMARK(BM_Match5v5WithSdk)->Unit(benchmark::kMicrosecond)->MinTime(3.0);
BENCHMARK(BM_Match5v5WithSdkGameplayEventsOff)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

void BM_Match5v5WithSdkAndOutbox(benchmark::State& state) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("bench_sdk_in_game_outbox_" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "pubsub.json") << R"({"outbox": {"enabled": true}})";
  setenv("FOOTBALL_PUBSUB_SETTINGS", (folder / "pubsub.json").c_str(), 1);
  setenv("PUBSUB_EMULATOR_HOST", "127.0.0.1:1", 1);  // nothing listens there: refused at once
  engine::StaticState::ResetForTests();  // the publisher reads its settings again
  engine::PreferenceStore::Open(folder);  // the outbox's file goes beside the store
  RunMatches(state, true);
  engine::StaticState::ResetForTests();
  engine::PreferenceStore::Close();
  unsetenv("FOOTBALL_PUBSUB_SETTINGS");
  unsetenv("PUBSUB_EMULATOR_HOST");
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_Match5v5WithSdkAndOutbox)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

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
