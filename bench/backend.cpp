// Backend client: a RequestHandler.Post round trip against a bare libcurl
// POST of the same form to the same loopback backend, and how many GETs the
// engine's request facility carries at once. Frames are stepped back to back
// (no pacing), so a round trip costs the frames it needs and no more. Also:
// a DataLoader answer from a valid cache, the online logger's main-thread
// time per second of game at 10 lines a frame, and the longest frame while a
// 16 MiB answer comes in.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Resources.h"
#include "engine/net/Network.h"
#include "engine/prefs/PreferenceStore.h"
#include "sdk/cloud/DataLoader.h"
#include "sdk/cloud/RequestHandler.h"
#include "sdk/cloud/WebRequest.h"
#include "sdk/cloud/WorkspaceSettings.h"
#include "sdk/cloud/logger/OnlineLogger.h"
#include "sdk/data/DataCache.h"
#include "sdk/services/Singleton.h"
#include "tools/test_backend/TestBackend.h"

namespace {

double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double WallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// An engine on a temporary data folder whose workspace server is the loopback backend.
struct BackendWorld {
  BackendWorld() : folder(std::filesystem::temp_directory_path() / ("bench_backend_" + std::to_string(getpid()))) {
    engine::Debug::SetStderrEnabled(false);
    engine::Resources::SetRoot(FOOTBALL_SOURCE_DIR "/resources");
    std::filesystem::create_directories(folder);
    engine::PreferenceStore::Open(folder);
    backend.SetRoute("*", tools::BackendAnswer{.data = platform::JsonNode::Parse(R"({"saved":true})")});
    platform::HttpClientSettings settings;
    settings.connectTo["backend.test:3000"] = "127.0.0.1:" + std::to_string(backend.port());
    engine::Network::Configure(settings);
    auto workspace = std::make_shared<sdk::WorkspaceSettings>();
    workspace->Environment = sdk::ENVIRONMENT::LOCAL;
    workspace->LocalIP = "backend.test";
    sdk::WorkspaceSettings::SetInstance(workspace);
    engine.Boot();
  }
  ~BackendWorld() {
    engine::Network::ResetForTests();
    engine::PreferenceStore::Close();
    std::filesystem::remove_all(folder);
    engine::Debug::SetStderrEnabled(true);
  }

  std::filesystem::path folder;
  tools::TestBackend backend{512};  // a kept-open connection each for the 400 concurrent GETs
  engine::Engine engine;
};

const char* kForm = R"({"key":"progress","value":"{\"coins\":120,\"league\":2}","slot":3})";

// main_cpu_us_per_call counts every frame stepped while the call is in
// flight. request_cpu_us_per_call is what the call adds: after each call the
// same number of frames is stepped again with nothing in flight, through the
// same loop test, and their cost is taken out (the count depends on how fast the server answers, not
// on the call; stepping them right after keeps caches and clocks alike).
void BM_RequestHandlerPost(benchmark::State& state) {
  BackendWorld world;
  platform::JsonNode parameters = platform::JsonNode::Parse(kForm);
  int64_t frames = 0;
  double cpu = 0;
  double idleCpu = 0;
  for (auto _ : state) {
    // One clock pair per call: the thread CPU clock is a system call, too dear to read per frame here.
    double start = ThreadCpuSeconds();
    auto call = sdk::RequestHandler::Post("/user/data/save", parameters, true);
    int64_t callFrames = 0;
    while (call.IsPending()) {
      world.engine.Step(1.0f / 60);
      ++callFrames;
    }
    cpu += ThreadCpuSeconds() - start;
    if (!call.IsResolved()) state.SkipWithError("the call failed");
    state.PauseTiming();
    start = ThreadCpuSeconds();
    for (int64_t i = 0; i < callFrames; ++i) {
      if (!call.IsPending()) world.engine.Step(1.0f / 60);  // the same loop test as above
    }
    idleCpu += ThreadCpuSeconds() - start;
    frames += callFrames;
    state.ResumeTiming();
  }
  double calls = static_cast<double>(state.iterations());
  state.counters["frames_per_call"] = static_cast<double>(frames) / calls;
  state.counters["main_cpu_us_per_call"] = cpu * 1e6 / calls;
  state.counters["idle_frame_cpu_us"] = idleCpu * 1e6 / static_cast<double>(frames);
  state.counters["request_cpu_us_per_call"] = (cpu - idleCpu) * 1e6 / calls;
}
BENCHMARK(BM_RequestHandlerPost)->Unit(benchmark::kMicrosecond)->UseRealTime();

size_t Discard(char*, size_t size, size_t count, void*) { return size * count; }

// The same form and the same server, one kept-open libcurl handle, nothing else.
void BM_BareCurlPost(benchmark::State& state) {
  BackendWorld world;
  CURL* curl = curl_easy_init();
  std::string url = world.backend.url() + "/vantor.football/user/data/save";
  engine::WebForm form = sdk::WebRequest::BuildForm(platform::JsonNode::Parse(kForm), nullptr);
  form.AddField("app_version", "0.1.0");
  form.AddField("language", "en");
  form.AddField("device", "android");
  platform::HttpRequest request;
  form.WriteTo(request);
  curl_slist* headers = curl_slist_append(nullptr, "Expect:");
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Discard);
  double cpu = 0;
  for (auto _ : state) {
    double start = ThreadCpuSeconds();
    if (curl_easy_perform(curl) != CURLE_OK) state.SkipWithError("the POST failed");
    cpu += ThreadCpuSeconds() - start;
  }
  state.counters["main_cpu_us_per_call"] = cpu * 1e6 / static_cast<double>(state.iterations());
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
}
BENCHMARK(BM_BareCurlPost)->Unit(benchmark::kMicrosecond)->UseRealTime();

// `range(0)` GETs started in one frame; frames stepped until every one has
// settled. Reported: the longest frame's main-thread time (wall and CPU) and
// the frames the batch took.
void BM_ConcurrentGets(benchmark::State& state) {
  BackendWorld world;
  const int count = static_cast<int>(state.range(0));
  std::string url = world.backend.url() + "/api/ping";
  double worstWall = 0;
  double worstCpu = 0;
  int64_t frames = 0;
  for (auto _ : state) {
    std::vector<platform::Promise<platform::JsonNode>> calls;
    calls.reserve(static_cast<size_t>(count));
    double startWall = WallSeconds();
    double startCpu = ThreadCpuSeconds();
    for (int i = 0; i < count; ++i) calls.push_back(sdk::WebRequest::GetRequest(url));
    double frameWall = WallSeconds() - startWall;  // starting them is part of the first frame
    double frameCpu = ThreadCpuSeconds() - startCpu;
    auto pending = [&] { return std::any_of(calls.begin(), calls.end(), [](const auto& c) { return c.IsPending(); }); };
    while (pending()) {
      startWall = WallSeconds();
      startCpu = ThreadCpuSeconds();
      world.engine.Step(1.0f / 60);
      frameWall += WallSeconds() - startWall;
      frameCpu += ThreadCpuSeconds() - startCpu;
      worstWall = std::max(worstWall, frameWall);
      worstCpu = std::max(worstCpu, frameCpu);
      frameWall = frameCpu = 0;
      ++frames;
    }
    for (const auto& call : calls) {
      call.Catch([&state](const std::exception_ptr& error) {
        try {
          std::rethrow_exception(error);
        } catch (const std::exception& e) {
          state.SkipWithError(e.what());
        }
      });
    }
  }
  state.counters["worst_frame_wall_us"] = worstWall * 1e6;
  state.counters["worst_frame_cpu_us"] = worstCpu * 1e6;
  state.counters["frames_per_batch"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ConcurrentGets)->Arg(10)->Arg(100)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond)->UseRealTime();

// A small record, as the loader's callers keep them.
class Entry : public platform::JsonRecord {
 public:
  std::string id;
  int value = 0;
  platform::JsonNode ToJSON() const override {
    platform::JsonNode json = platform::JsonNode::Object();
    json.Set("id", id);
    json.Set("value", value);
    return json;
  }

 protected:
  void Load(const platform::JsonNode& json, const std::string&) override {
    id = json["id"].AsString();
    value = json["value"].AsInt();
  }
};

// A list of 20 records answered from a valid cached copy: no call is made.
void BM_DataLoaderValidCache(benchmark::State& state) {
  BackendWorld world;
  platform::JsonNode items = platform::JsonNode::Array();
  for (int i = 0; i < 20; ++i) items.Add(platform::JsonNode::Parse(R"({"id":"e)" + std::to_string(i) + R"(","value":1})"));
  sdk::DataCache::CacheJSONArray("ENTRIES", items, 1, sdk::TIME_UNIT::Hours, false);
  sdk::DataLoadRequest request{.route = "/public/entries", .dataKey = "entries", .cacheKey = "ENTRIES"};
  for (auto _ : state) {
    auto list = sdk::DataLoader::GetList<Entry>(request);
    if (list.IsPending()) state.SkipWithError("no cached answer");
    benchmark::DoNotOptimize(list);
  }
  if (world.backend.RequestCount() != 0) state.SkipWithError("a call was made");
}
BENCHMARK(BM_DataLoaderValidCache)->Unit(benchmark::kMicrosecond);

// One second of game (60 frames, stepped back to back) with 10 engine log
// lines a frame on a staff install, the session holding `session_lines`
// lines at the start, each frame's lines written in its update. The same
// second without the logger is the baseline; a line's cost is the
// difference over the 600 lines. Few iterations, so the session stays near
// the size it starts at.
void BM_OnlineLoggerSecond(benchmark::State& state) {
  BackendWorld world;
  const bool withLogger = state.range(1) != 0;
  engine::Application::platform().installMode = engine::InstallMode::DeveloperBuild;
  setenv("FOOTBALL_LOG_COLLECTOR", world.backend.url().c_str(), 1);
  if (withLogger) sdk::OnlineLogger::InstantiateOnGameStart();
  for (int64_t i = 0; i < state.range(0); ++i) {
    engine::Debug::Log("[Match] the session's earlier line number " + std::to_string(i));
    if (i % 10 == 9) world.engine.Step(1.0f / 60);
  }
  double cpu = 0;
  for (auto _ : state) {
    double start = ThreadCpuSeconds();
    for (int frame = 0; frame < 60; ++frame) {
      for (int line = 0; line < 10; ++line) engine::Debug::Log("[Match] unit 3 kicked the ball at 12.5, 4.25");
      world.engine.Step(1.0f / 60);
    }
    cpu += ThreadCpuSeconds() - start;
  }
  state.counters["main_cpu_us_per_game_second"] = cpu * 1e6 / static_cast<double>(state.iterations());
  sdk::Singleton<sdk::OnlineLogger>::Destroy();
  unsetenv("FOOTBALL_LOG_COLLECTOR");
  engine::Application::platform().installMode = engine::BuildInstallMode();
}
BENCHMARK(BM_OnlineLoggerSecond)
    ->ArgNames({"session_lines", "logger"})
    ->Args({100, 0})
    ->Args({100, 1})
    ->Args({10000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(3);

// A 16 MiB JSON answer to a form POST (`range(0)` 0: WebRequest::PostRequest,
// 1: RequestHandler::Post, the envelope's data read into an APIResponse),
// frames stepped until it settles, a millisecond apart. Reported: the longest
// frame's main-thread time, wall and CPU (the wall time also holds whatever
// else the machine ran meanwhile), while the answer is received, parsed and
// handed over; and the time to release the parsed answer afterwards
// (outside the frames).
void BM_LargeAnswerFrames(benchmark::State& state) {
  BackendWorld world;
  std::string body = R"({"status":1,"data":{"items":[)";
  for (int i = 0; body.size() < (size_t{16} << 20) - 100; ++i) {
    if (i > 0) body += ',';
    body += R"({"id":"item)" + std::to_string(i) + R"(","value":)" + std::to_string(i) + R"(,"tags":["a","b"]})";
  }
  body += "]}}";
  world.backend.SetRoute("*", tools::BackendAnswer{.kind = tools::BackendAnswer::Kind::Garbage, .body = body});
  const bool viaHandler = state.range(0) != 0;
  double worst = 0;
  double worstCpu = 0;
  double release = 0;
  int64_t frames = 0;
  for (auto _ : state) {
    std::optional<platform::Promise<platform::JsonNode>> plain;
    std::optional<platform::Promise<sdk::APIResponse>> handled;
    if (viaHandler) {
      handled = sdk::RequestHandler::Post("/public/large", platform::JsonNode(), false);
    } else {
      plain = sdk::WebRequest::PostRequest(world.backend.url() + "/large", platform::JsonNode(), 5000);
    }
    auto pending = [&] { return viaHandler ? handled->IsPending() : plain->IsPending(); };
    while (pending()) {
      double start = WallSeconds();
      double startCpu = ThreadCpuSeconds();
      world.engine.Step(1.0f / 60);
      worst = std::max(worst, WallSeconds() - start);
      worstCpu = std::max(worstCpu, ThreadCpuSeconds() - startCpu);
      ++frames;
      // As between a game's frames: the other threads get the cores a busy loop would take.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (viaHandler ? !handled->IsResolved() : !plain->IsResolved()) state.SkipWithError("the call failed");
    double start = WallSeconds();
    plain.reset();
    handled.reset();
    release += WallSeconds() - start;
  }
  state.counters["worst_frame_ms"] = worst * 1e3;
  state.counters["worst_frame_cpu_ms"] = worstCpu * 1e3;
  state.counters["release_ms"] = release * 1e3 / static_cast<double>(state.iterations());
  state.counters["frames_per_call"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_LargeAnswerFrames)->ArgName("via_handler")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
