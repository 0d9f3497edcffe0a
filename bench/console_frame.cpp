// Frame time of the windowed game with the developer console open on 5,000
// kept log lines, against the same run with it closed: the bot plays at
// 540 x 960, frames unpaced. Needs a display: run under
//   xvfb-run -a -s '-screen 0 540x960x24' build/release/bench/bench_console_frame
#include <benchmark/benchmark.h>

#ifdef FOOTBALL_HAS_WINDOW
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/football/GameOptions.h"
#include "app/football/WindowedGame.h"
#include "engine/console/Console.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"

namespace {

constexpr int kFrames = 1500;
constexpr int kWarmUp = 60;
constexpr int kLogLines = 5000;

void BM_WindowedFrame(benchmark::State& state) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    state.SkipWithError("needs a display (xvfb-run)");
    return;
  }
  const bool consoleOpen = state.range(0) != 0;
  std::string folder = (std::filesystem::temp_directory_path() / "football-bench-XXXXXX").string();
  if (!mkdtemp(folder.data())) {
    state.SkipWithError("no temporary folder");
    return;
  }
  for (auto _ : state) {
    engine::Application::ResetState();
    engine::Console::ResetForTests();
    engine::Console::Instance();  // keeps the lines from here on, as the game's session does from launch
    engine::Debug::SetStderrEnabled(false);
    for (int i = 0; i < kLogLines; ++i) engine::Debug::Log("[bench]: kept line " + std::to_string(i));
    GameOptions options;
    options.autoplay = true;
    options.seed = 2;
    options.dataDir = std::filesystem::path(folder) / "data";
    options.installMode = engine::InstallMode::DeveloperBuild;
    options.screenshot = std::filesystem::path(folder) / "last.png";  // unpaced frames at a fixed step, as screenshot runs go
    options.frames = kFrames;
    std::vector<double> frames;
    auto last = std::chrono::steady_clock::now();
    RunWindowed(options, [&](int frame) {
      if (frame == 0 && consoleOpen) engine::Console::Instance().Open();
      auto now = std::chrono::steady_clock::now();
      if (frame > kWarmUp) frames.push_back(std::chrono::duration<double, std::milli>(now - last).count());
      last = now;
    });
    engine::Debug::SetStderrEnabled(true);
    std::sort(frames.begin(), frames.end());
    state.SetIterationTime(0);
    state.counters["median_ms"] = frames[frames.size() / 2];
    state.counters["p99_ms"] = frames[static_cast<size_t>(0.99 * double(frames.size() - 1))];
    state.counters["kept_lines"] = static_cast<double>(engine::Console::Instance().log().size());
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_WindowedFrame)->ArgName("console_open")->Arg(0)->Arg(1)->Iterations(1)->UseManualTime();

}  // namespace
#endif

BENCHMARK_MAIN();
