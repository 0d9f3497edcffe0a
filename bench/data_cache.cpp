// Data cache calls and preference store flushes on a temporary data folder.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/prefs/PreferenceStore.h"
#include "sdk/data/DataCache.h"

using engine::PreferenceStore;
using sdk::DataCache;

namespace {

void DataCache_SetInt(benchmark::State& state) {
  int value = 0;
  for (auto _ : state) DataCache::SetInt("coins", ++value);
}
BENCHMARK(DataCache_SetInt);

void DataCache_GetInt(benchmark::State& state) {
  DataCache::SetInt("coins", 12);
  for (auto _ : state) benchmark::DoNotOptimize(DataCache::GetInt("coins"));
}
BENCHMARK(DataCache_GetInt);

// One flush of 100 changed keys: one transaction, synced to disk.
void PreferenceStore_Flush100ChangedKeys(benchmark::State& state) {
  std::vector<std::string> keys;
  for (int i = 0; i < 100; ++i) keys.push_back("key" + std::to_string(i));
  int value = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ++value;
    for (const auto& key : keys) PreferenceStore::SetInt(key, value);
    state.ResumeTiming();
    PreferenceStore::Flush();
  }
}
BENCHMARK(PreferenceStore_Flush100ChangedKeys)->Unit(benchmark::kMillisecond);

// One cached record written on the main thread (stored and flushed at once)
// and read back.
void DataCache_CacheJSONObjectAndRead(benchmark::State& state) {
  platform::JsonNode payload = platform::JsonNode::Parse(R"({"name":"Ana","level":12,"tags":["a","b"]})");
  for (auto _ : state) {
    DataCache::CacheJSONObject("bench_record", payload, -1, sdk::TIME_UNIT::Milliseconds, true);
    benchmark::DoNotOptimize(DataCache::GetJSONObject("bench_record"));
  }
  DataCache::RemoveOne("bench_record");
}
BENCHMARK(DataCache_CacheJSONObjectAndRead)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  std::string folder = (std::filesystem::temp_directory_path() / "football-bench-XXXXXX").string();
  if (!mkdtemp(folder.data())) return 1;
  PreferenceStore::Open(folder);
  {
    engine::Engine engine;
    engine.Boot();  // the data cache's start-up step
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
  }
  PreferenceStore::Close();
  std::filesystem::remove_all(folder);
  return 0;
}
