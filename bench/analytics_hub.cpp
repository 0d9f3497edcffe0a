// The analytics hub's main-thread cost: one gameplay event with five
// parameters through the hub to three ready providers, and the frame time
// that the hub's polling adds while 1,000 events wait for a provider that
// is not ready, and the heap that 100,000 events leave held for a provider
// that is not ready (the hub keeps at most 10,000 of them).
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/core/Resources.h"
#include "engine/core/TypeRegistry.h"
#include "engine/prefs/PreferenceStore.h"
#include "platform/json/Json.h"
#include "sdk/analytics/AnalyticsCenter.h"
#include "sdk/analytics/AnalyticsConfigTemplate.h"
#include "sdk/analytics/AnalyticsProviderConfig.h"
#include "sdk/analytics/ReadinessPoller.h"
#include "sdk/services/MainThreadExecutor.h"

namespace {

// A provider that only counts what it is given, as cheap as a provider can be.
template <int N>
class CountingProvider : public sdk::IAnalyticsProvider {
 public:
  static inline bool ready = true;
  static inline int64_t events = 0;

  bool IsReady() const override { return ready; }
  std::string Name() const override { return "Bench" + std::to_string(N); }
  void Init(std::shared_ptr<sdk::AnalyticsConfigTemplate> config) override { configuration = std::move(config); }
  void SendTransaction(const std::string&, const std::string&, int32_t, double, const std::string&,
                       const std::string&, const std::string&, const std::string&) override {}
  void SendEvent(const std::string&, float, sdk::AnalyticsParameters parameters) override {
    events += static_cast<int64_t>(parameters.size());
  }
};

template <int N>
class CountingConfig : public sdk::AnalyticsConfigTemplate {
 public:
  CountingConfig() {
    name = "Bench" + std::to_string(N);
    useForGamePlay = true;
  }
};

template <int N>
void RegisterCounting() {
  auto& registry = engine::TypeRegistry::Instance();
  const std::string n = std::to_string(N);
  registry.Register<CountingProvider<N>, sdk::IAnalyticsProvider>("Sdk.Bench.CountingProvider" + n);
  registry.Register<CountingConfig<N>, sdk::AnalyticsConfigTemplate>("Sdk.Bench.CountingConfig" + n);
}

// Only the bench providers exist: the outside SDKs' stand-ins stay out of the figure.
struct Setup {
  Setup() {
    engine::Resources::SetRoot(FOOTBALL_SOURCE_DIR "/resources");
    engine::PreferenceStore::Open(data);
    sdk::AnalyticsConfigTemplate::Register();
    sdk::AnalyticsCenter::Register();
    RegisterCounting<1>();
    RegisterCounting<2>();
    RegisterCounting<3>();
    auto config = sdk::AnalyticsProviderConfig::FromJson(platform::Json::parse(R"({"configurations": []})"), "bench");
    config->SetupConfiguration();
    sdk::AnalyticsProviderConfig::SetInstance(config);
  }
  ~Setup() {
    engine::PreferenceStore::Close();
    std::filesystem::remove_all(data);
  }
  std::filesystem::path data = std::filesystem::temp_directory_path() / ("bench_analytics_hub_" + std::to_string(::getpid()));
};

Setup& Once() {
  static Setup setup;
  return setup;
}

sdk::AnalyticsParameters FiveParameters() {
  return {{"Score", 5}, {"level_name", std::string("forest")}, {"time", 12.5f}, {"won", true}, {"coins", 120}};
}

void SendGamePlayEventToThreeReadyProviders(benchmark::State& state) {
  Once();
  CountingProvider<1>::ready = true;
  sdk::AnalyticsCenter hub;
  hub.Init();
  for (auto _ : state) hub.SendGamePlayEvent("Level_Complete", 1, FiveParameters());
  state.SetItemsProcessed(state.iterations());  // events per second
  if (CountingProvider<3>::events == 0) state.SkipWithError("no event reached the providers");
}
BENCHMARK(SendGamePlayEventToThreeReadyProviders)->Unit(benchmark::kMicrosecond);

// One headless frame with the executor in the scene; state.range(0) events
// wait for provider 1, which never becomes ready. The analytics clock moves
// a whole provider interval every frame, so every frame checks the waits:
// the worst case of the 50 ms polling.
void FrameWithEventsWaitingForAProvider(benchmark::State& state) {
  Once();
  engine::Engine engine;
  sdk::MainThreadExecutor::initMainThread(true);
  double now = 0;
  sdk::ReadinessPoller::SetClock([&now] { return now; });
  CountingProvider<1>::ready = false;
  {
    sdk::AnalyticsCenter hub;
    hub.Init();
    for (int64_t i = 0; i < state.range(0); ++i) hub.SendGamePlayEvent("Level_Complete", 1, FiveParameters());
    // Past the hub's own first check, so that everything waits on the provider alone.
    now += sdk::AnalyticsCenter::INITIALIZATION_POLL_SECONDS;
    engine::HeadlessRunner(engine).Run(1);
    for (auto _ : state) {
      now += sdk::AnalyticsCenter::PROVIDER_POLL_SECONDS;
      engine::HeadlessRunner(engine).Run(1);
    }
    // The events and the hub's own staff property.
    if (hub.WaitingCount() != static_cast<size_t>(state.range(0)) + 1) state.SkipWithError("the waits were lost");
    // The frames drive the polls: once the provider is ready, the next due check lets everything go.
    CountingProvider<1>::ready = true;
    now += sdk::AnalyticsCenter::PROVIDER_POLL_SECONDS;
    engine::HeadlessRunner(engine).Run(1);
    if (hub.WaitingCount() != 0) state.SkipWithError("the frame did not poll");
  }
  sdk::ReadinessPoller::SetClock(nullptr);
  CountingProvider<1>::ready = true;
  sdk::MainThreadExecutor::ResetForTests();
}
BENCHMARK(FrameWithEventsWaitingForAProvider)->Arg(0)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The heap still in use after state.range(0) events while provider 1 is
// not ready: what the hub holds for it (the ready providers keep nothing).
void HeapHeldForAProviderThatIsNotReady(benchmark::State& state) {
  Once();
  engine::Engine engine;
  sdk::MainThreadExecutor::initMainThread(true);
  CountingProvider<1>::ready = false;
  for (auto _ : state) {
    sdk::AnalyticsCenter hub;
    hub.Init();
    malloc_trim(0);
    const size_t before = mallinfo2().uordblks;
    for (int64_t i = 0; i < state.range(0); ++i) hub.SendGamePlayEvent("Level_Complete", 1, FiveParameters());
    const size_t held = mallinfo2().uordblks - before;
    state.counters["held_MB"] = static_cast<double>(held) / 1e6;
    state.counters["held_events"] = static_cast<double>(hub.WaitingCount());
    state.counters["bytes_per_held_event"] = static_cast<double>(held) / static_cast<double>(hub.WaitingCount());
  }
  CountingProvider<1>::ready = true;
  sdk::MainThreadExecutor::ResetForTests();
}
BENCHMARK(HeapHeldForAProviderThatIsNotReady)->Arg(100'000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
