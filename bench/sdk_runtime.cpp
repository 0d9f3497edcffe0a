// Main-thread executor throughput and cached-record cost.
#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/HeadlessRunner.h"
#include "sdk/cloud/MainThreadExecutor.h"
#include "sdk/data/DataCache.h"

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

// One record write (on the main thread, so stored at once) and one read of it.
void BM_CachedRecordWriteAndRead(benchmark::State& state) {
  engine::Engine engine;
  engine::Debug::SetStderrEnabled(false);
  platform::JsonNode payload = platform::JsonNode::Parse(R"({"name":"Ana","level":12,"tags":["a","b"]})");
  for (auto _ : state) {
    sdk::DataCache::CacheJSONObject("bench_record", payload, -1, sdk::TIME_UNIT::Milliseconds, true);
    benchmark::DoNotOptimize(sdk::DataCache::GetJSONObject("bench_record"));
  }
  sdk::DataCache::RemoveOne("bench_record");
}
BENCHMARK(BM_CachedRecordWriteAndRead)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
