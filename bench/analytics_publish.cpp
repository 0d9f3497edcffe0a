// The own analytics client's publish path: the queued HTTP client over the
// kept-open libcurl connection against a bare kept-open libcurl handle to the
// same loopback sink (plain HTTP, as an emulator), and the main-thread cost of
// one event through the client to its message body (hub and network
// excluded). The executor is pumped back to back, not at the frame rate.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Resources.h"
#include "engine/prefs/PreferenceStore.h"
#include "sdk/analytics/AnalyticsOutbox.h"
#include "sdk/analytics/HttpClientManager.h"
#include "sdk/analytics/PubSubWrapper.h"
#include "sdk/analytics/QuantiflowClient.h"
#include "sdk/services/MainThreadExecutor.h"
#include "tools/pubsub_sink/PubSubSink.h"

namespace {

struct World {
  World() : folder(std::filesystem::temp_directory_path() / ("bench_analytics_" + std::to_string(getpid()))) {
    engine::Debug::SetStderrEnabled(false);
    engine::Resources::SetRoot(FOOTBALL_SOURCE_DIR "/resources");
    std::filesystem::create_directories(folder);
    engine::PreferenceStore::Open(folder);
    engine.Boot();
    sdk::MainThreadExecutor::initMainThread(true);
  }
  ~World() {
    sdk::HttpClientManager::ResetForTests();
    engine::PreferenceStore::Close();
    std::filesystem::remove_all(folder);
    engine::Debug::SetStderrEnabled(true);
  }
  std::filesystem::path folder;
  engine::Engine engine;
};

tools::PubSubSink& Sink() {
  static tools::PubSubSink sink(tools::PubSubSinkOptions{.tls = false});
  return sink;
}

std::string Body() {
  std::vector<sdk::QuantiflowEvent> events(
      10, sdk::QuantiflowEvent{"level up", 1, {{"score", 5}, {"platform", std::string("android")}}});
  return sdk::PubSubWrapper::JsonFormatter(sdk::PubSubWrapper::GenerateMessages(events)).front();
}

std::string Url() { return Sink().BaseUrl() + "/v1/projects/vantor-api/topics/user_event:publish"; }

void BM_PublishThroughQueue(benchmark::State& state) {
  World world;
  const std::string body = Body();
  const std::string url = Url();
  sdk::MainThreadExecutor* executor = sdk::MainThreadExecutor::instance();
  for (auto _ : state) {
    auto post = sdk::HttpClientManager::PostJsonAsync(url, body);
    while (post.IsPending()) {  // the executor alone, back to back
      executor->OnUpdate();
      std::this_thread::yield();  // without it the spin starves the I/O thread of the executor's lock
    }
    if (!post.IsResolved()) state.SkipWithError("the publish failed");
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PublishThroughQueue)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(3);

// The platform client alone (no queue, no executor): the caller blocks on the answer.
void BM_PublishHttpClientOnly(benchmark::State& state) {
  const std::string url = Url();
  platform::HttpClient client;
  platform::HttpRequest request{"POST", url, {"Accept: application/json", "Content-Type: application/json; charset=utf-8"},
                                Body()};
  for (auto _ : state) {
    std::promise<bool> done;
    client.Send(request).response.Then([&done](const platform::HttpResponse&) { done.set_value(true); }).Catch(
        [&done](const std::exception_ptr&) { done.set_value(false); });
    if (!done.get_future().get()) state.SkipWithError("the POST failed");
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PublishHttpClientOnly)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(3);

size_t Discard(char*, size_t size, size_t count, void*) { return size * count; }

void BM_PublishBareCurl(benchmark::State& state) {
  const std::string body = Body();
  const std::string url = Url();
  CURL* curl = curl_easy_init();
  curl_slist* headers = curl_slist_append(nullptr, "Expect:");
  headers = curl_slist_append(headers, "Accept: application/json");
  headers = curl_slist_append(headers, "Content-Type: application/json; charset=utf-8");
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Discard);
  for (auto _ : state) {
    if (curl_easy_perform(curl) != CURLE_OK) state.SkipWithError("the POST failed");
  }
  state.SetItemsProcessed(state.iterations());
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
}
BENCHMARK(BM_PublishBareCurl)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(3);

// Builds each batch's bodies where the publisher would, without sending.
class BodyOnlyClient : public sdk::QuantiflowClient {
 public:
  std::string Name() const override { return "BenchQuantiflow"; }
  std::string DATASTORE() const override { return "BenchQuantiflowDataStore"; }
  bool IsReady() const override { return true; }
  void SendFinalEvents(const std::vector<sdk::QuantiflowEvent>& events, bool) override {
    bytes += sdk::PubSubWrapper::JsonFormatter(sdk::PubSubWrapper::GenerateMessages(events)).front().size();
  }
  void SendAllUserProperties(const sdk::AnalyticsParameters&) override {}
  void Flush() { FlushBatching(); }
  std::vector<sdk::QuantiflowEvent> Take() { return TakePendingEvents(); }
  size_t bytes = 0;
};

// One event as the hub hands it over (normalised, with its counter and id).
const sdk::AnalyticsParameters kParameters{{"score", 5},
                                           {"occurence", 12},
                                           {"menu", std::string("home")},
                                           {"id", std::string("1714555800_0123456789abcdef0123456789abcdef")}};

// The main-thread cost of one event: enriched, renamed, queued, taken out of
// the queue and written as its message text.
void BM_EventToMessageBody(benchmark::State& state) {
  World world;
  BodyOnlyClient client;
  client.Init(nullptr);
  size_t bytes = 0;
  for (auto _ : state) {
    client.SendEvent("level up", 1, kParameters);
    for (const sdk::QuantiflowEvent& event : client.Take()) bytes += sdk::PubSubWrapper::GenerateMessage(event).size();
  }
  benchmark::DoNotOptimize(bytes);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EventToMessageBody)->Unit(benchmark::kMicrosecond);

// The outbox's main-thread part: handing a publish body (a batch of 50
// messages) to its thread and reporting one answer; the disk is written on
// the outbox's own thread. largest_us is the costliest single hand-over.
void BM_OutboxHandOverOnMainThread(benchmark::State& state) {
  World world;
  std::string body = "{\"messages\":[";
  for (int i = 0; i < 50; ++i) {
    body += std::string(i ? "," : "") + R"({"attributes":{"name":"level up","value":"1","id":"1798892857_)" +
            std::to_string(i) + R"(","app_slug":"football","session_number":"3","user_id":"0123456789abcdef"}})";
  }
  body += "]}";
  sdk::AnalyticsOutbox outbox(world.folder, {true, 100000, 67108864}, [](const sdk::AnalyticsOutbox::Entry&) {});
  double largest = 0;
  int64_t id = 1;
  for (auto _ : state) {
    std::string copy = body;  // the publisher moves its own body in
    auto start = std::chrono::steady_clock::now();
    outbox.Add("/v1/projects/vantor-api/topics/user_event:publish", std::move(copy));
    outbox.Complete(id++, sdk::AnalyticsOutbox::Outcome::Delivered);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    largest = std::max(largest, seconds);
    state.SetIterationTime(seconds);
  }
  state.counters["largest_us"] = largest * 1e6;
}
// A fixed count: the bodies go to disk, about 30 MB.
BENCHMARK(BM_OutboxHandOverOnMainThread)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(5000)->Repetitions(3);

// For comparison: batches of `range(0)` events with the whole batch step,
// the body of the batch and the save of both stores (a synced SQLite write).
void BM_BatchWithStoreSave(benchmark::State& state) {
  World world;
  BodyOnlyClient client;
  client.Init(nullptr);
  const int64_t batch = state.range(0);
  for (auto _ : state) {
    for (int64_t i = 0; i < batch; ++i) client.SendEvent("level up", 1, kParameters);
    client.Flush();
  }
  benchmark::DoNotOptimize(client.bytes);
  state.counters["us_per_event"] = benchmark::Counter(static_cast<double>(state.iterations() * batch) * 1e-6,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BatchWithStoreSave)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
