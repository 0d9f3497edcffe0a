// Main-thread executor throughput.
#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/HeadlessRunner.h"
#include "sdk/services/MainThreadExecutor.h"

namespace {

// Four threads queue `perThread` actions each while the main thread steps
// frames until every action has run. Reported: actions per second.
void BM_ExecutorFourProducers(benchmark::State& state) {
  engine::Engine engine;
  sdk::MainThreadExecutor::initMainThread(true);
  const int perThread = static_cast<int>(state.range(0));
  int64_t total = 0;
  for (auto _ : state) {
    std::atomic<bool> go{false};
    int ran = 0;
    std::vector<std::thread> producers;
    for (int t = 0; t < 4; ++t) {
      producers.emplace_back([&] {
        while (!go) std::this_thread::yield();
        for (int i = 0; i < perThread; ++i) sdk::MainThreadExecutor::ExecuteInUpdate([&ran] { ++ran; });
      });
    }
    go = true;
    while (ran < 4 * perThread) engine::HeadlessRunner(engine).Run(1);
    for (auto& p : producers) p.join();
    total += 4 * perThread;
  }
  state.SetItemsProcessed(total);
}
BENCHMARK(BM_ExecutorFourProducers)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
