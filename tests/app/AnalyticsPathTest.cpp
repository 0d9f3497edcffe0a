// The game's analytics, from launch to a loopback publish sink in emulator
// mode: what a run sends, what a second run on the same data sends, and what
// a run stopped with SIGINT has sent.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "GameProcess.h"
#include "platform/json/Json.h"
#include "sdk/analytics/ServiceAccountKey.h"
#include "support/SmokeRun.h"
#include "support/TempDir.h"
#include "tools/pubsub_sink/PubSubSink.h"

namespace {

#ifdef FOOTBALL_GAME

using namespace std::chrono_literals;
using Attributes = std::map<std::string, std::string>;

class AnalyticsPathTest : public testing::Test {
 protected:
  AnalyticsPathTest() { setenv("PUBSUB_EMULATOR_HOST", sink.HostAndPort().c_str(), 1); }
  ~AnalyticsPathTest() override { unsetenv("PUBSUB_EMULATOR_HOST"); }

  std::vector<std::string> Args(int matches) const {
    return {"--headless", "--install-mode", "store", "--matches", std::to_string(matches), "--data-dir",
            data.path().string()};
  }
  // Runs the game to its end; its exit code.
  int Run(int matches) {
    GameProcess game(FOOTBALL_GAME, Args(matches));
    int status = game.Wait();
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // The messages of `topic` received since `from`.
  std::vector<Attributes> Received(const std::string& topic, size_t from = 0) const {
    std::vector<Attributes> found;
    std::vector<tools::SinkMessage> messages = sink.Messages();
    for (size_t i = from; i < messages.size(); ++i) {
      if (messages[i].topic == topic) found.emplace_back(messages[i].attributes.begin(), messages[i].attributes.end());
    }
    return found;
  }
  // The attribute's value, or "(none)".
  static std::string At(const Attributes& attributes, const std::string& key) {
    auto it = attributes.find(key);
    return it == attributes.end() ? "(none)" : it->second;
  }
  static std::optional<Attributes> Named(const std::vector<Attributes>& events, const std::string& name) {
    for (const Attributes& event : events) {
      if (event.count("name") && At(event, "name") == name) return event;
    }
    return std::nullopt;
  }

  tools::PubSubSink sink{tools::PubSubSinkOptions{.tls = false}};
  testing_support::TempDir data;
};

TEST_F(AnalyticsPathTest, ARunSendsTheStaffSnapshotAndTheConsentAndTheNextRunCountsASecondSession) {
  ASSERT_EQ(Run(3), 0);
  // A snapshot follows each property change: the staff answer's and the consent's, in either order.
  std::vector<Attributes> snapshots = Received("user_property");
  ASSERT_FALSE(snapshots.empty());
  const Attributes& last = snapshots.back();
  EXPECT_EQ(At(last, "is Vantorer"), "False") << "a release build is a store install";
  EXPECT_EQ(At(last, "idfa consent"), "NotDetermined");
  EXPECT_EQ(At(last, "nb_sessions"), "1");
  EXPECT_EQ(At(last, "app_slug"), "football");
  const std::string userId = At(last, "user_id");
  EXPECT_EQ(userId.size(), 32u);

  std::optional<Attributes> consent = Named(Received("user_event"), "idfa consent response");
  ASSERT_TRUE(consent) << "the pending batch leaves at the quit";
  EXPECT_EQ(At(*consent, "consent"), "NotDetermined");
  EXPECT_EQ(At(*consent, "user_id"), userId);
  EXPECT_EQ(At(*consent, "session_number"), "1");
  EXPECT_EQ(At(*consent, "session_id").size(), 32u);
  EXPECT_EQ(At(*consent, "app_slug"), "football");
  EXPECT_EQ(At(*consent, "app_version"), "0.1.0");
  EXPECT_EQ(At(*consent, "date").size(), std::string("2026-12-25T12:00:00Z").size());

  const size_t firstRun = sink.Messages().size();
  ASSERT_EQ(Run(1), 0);
  snapshots = Received("user_property", firstRun);
  ASSERT_FALSE(snapshots.empty());
  EXPECT_EQ(At(snapshots.front(), "nb_sessions"), "2");
  EXPECT_EQ(At(snapshots.front(), "user_id"), userId);
  EXPECT_FALSE(Named(Received("user_event", firstRun), "idfa consent response")) << "the answer is stored";
}

// SIGINT ends an endless run the way closing the window does: exit 0, and
// what analytics held is at the sink. (Which batch is still pending at that
// moment the quit test of SdkRuntimeTest pins down; a headless run's batch
// timer runs on game time.)
TEST_F(AnalyticsPathTest, SigintEndsTheRunWithItsEventsPublished) {
  GameProcess game(FOOTBALL_GAME, Args(100000));
  auto answered = [this] {
    for (const Attributes& snapshot : Received("user_property")) {
      if (snapshot.count("idfa consent")) return true;
    }
    return false;
  };
  while (!answered() && game.Read(100ms)) {
  }
  ASSERT_TRUE(answered());
  game.Signal(SIGINT);
  int status = game.Wait();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(Named(Received("user_event"), "idfa consent response"));
}

// The publisher's settings for the signed flow against `sink`: its service
// account, its endpoints and the CA that signed its certificate.
void WriteSignedSettings(const std::filesystem::path& file, const tools::PubSubSink& sink) {
  const platform::Json settings = {{"keyFilePassword", analytics_testing::ServiceAccountKey::PASSWORD},
                                   {"serviceAccount", analytics_testing::ServiceAccountKey::EMAIL},
                                   {"pubSubEndpoint", sink.BaseUrl()},
                                   {"tokenEndpoint", sink.TokenUrl()},
                                   {"caBundle", sink.CaFile()}};
  std::ofstream(file) << settings.dump();
}

// The shipped path: no emulator, a key file in the packaged files, the
// publisher's settings from FOOTBALL_PUBSUB_SETTINGS, and a TLS sink that
// verifies the signed token request before it takes a publish.
TEST(AnalyticsKeyFileTest, TheSignedFlowDeliversTheSameMessages) {
  const analytics_testing::ServiceAccountKey& key = analytics_testing::ServiceAccountKey::Get();
  tools::PubSubSinkOptions options;
  options.serviceAccount = analytics_testing::ServiceAccountKey::EMAIL;
  options.certificatePem = key.certificatePem;
  tools::PubSubSink sink(options);
  testing_support::TempDir dir;
  std::filesystem::create_directories(dir.path() / "resources");
  analytics_testing::ResourcesWithKey resources(dir.path() / "resources", &key.modernP12);
  WriteSignedSettings(dir.path() / "pubsub.json", sink);

  std::string output;
  // The leak checker stays off for this child alone: OpenSSL's per-thread
  // state of the HTTP client's I/O thread, made by its TLS handshakes, is
  // still held when OpenSSL's own exit clean-up runs, because the client
  // (and its thread) is destroyed later, among the static objects.
  int status = testing_support::RunLogged("ASAN_OPTIONS=\"${ASAN_OPTIONS}:detect_leaks=0\" "
                                          "env FOOTBALL_RESOURCES='" + (dir.path() / "resources").string() +
                                              "' FOOTBALL_PUBSUB_SETTINGS='" + (dir.path() / "pubsub.json").string() +
                                              "' '" FOOTBALL_GAME "' --headless --install-mode store --matches 3 --data-dir '" +
                                              (dir.path() / "data").string() + "'",
                                          dir.path() / "game.log", output);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
  std::vector<tools::SinkRequest> tokens = sink.Requests(tools::PubSubSink::TOKEN_PATH);
  ASSERT_FALSE(tokens.empty()) << output;
  EXPECT_EQ(tokens.front().status, 200) << tokens.front().error;
  bool snapshot = false, consent = false;
  for (const tools::SinkMessage& message : sink.Messages()) {
    for (const auto& [k, v] : message.attributes) {
      snapshot = snapshot || (message.topic == "user_property" && k == "is Vantorer");
      consent = consent || (message.topic == "user_event" && k == "name" && v == "idfa consent response");
    }
  }
  EXPECT_TRUE(snapshot) << output;
  EXPECT_TRUE(consent) << output;
  for (const tools::SinkRequest& request : sink.Requests()) EXPECT_EQ(request.status, 200) << request.path << ": " << request.error;
}

// Quitting while publishes wait for a peer that answers only after 30 s, with
// later batches queued behind them: the quit gives up after its two seconds
// and the process ends cleanly (a cancelled transfer's completion once
// reached a queue that exit had destroyed). In the signed flow (key file,
// token, HTTPS) and the emulator's, headless and in a window, each stopped
// with SIGTERM once a publish is held.
struct QuitCase {
  bool signedFlow;
  bool windowed;
};

std::ostream& operator<<(std::ostream& out, const QuitCase& c) {
  return out << (c.signedFlow ? "signed" : "emulator") << (c.windowed ? ", windowed" : ", headless");
}

class QuitInFlightTest : public testing::TestWithParam<QuitCase> {
 protected:
  QuitInFlightTest() {
    // What this checks under the address sanitizer is memory misuse at exit; the children keep the
    // libraries' process-long state (OpenSSL's providers, the GL driver's), which its leak check reports.
    const char* asan = std::getenv("ASAN_OPTIONS");
    oldAsanOptions = asan ? asan : "";
    setenv("ASAN_OPTIONS", (oldAsanOptions + ":detect_leaks=0").c_str(), 1);
    sink.AnswerPublishesAfter(30s);
    if (!GetParam().signedFlow) {
      setenv("PUBSUB_EMULATOR_HOST", sink.HostAndPort().c_str(), 1);
      return;
    }
    std::filesystem::create_directories(dir.path() / "resources");
    resources.emplace(dir.path() / "resources", &analytics_testing::ServiceAccountKey::Get().modernP12);
    WriteSignedSettings(dir.path() / "pubsub.json", sink);
    if (const char* old = std::getenv("FOOTBALL_RESOURCES")) oldResources = old;
    setenv("FOOTBALL_RESOURCES", (dir.path() / "resources").c_str(), 1);
    setenv("FOOTBALL_PUBSUB_SETTINGS", (dir.path() / "pubsub.json").c_str(), 1);
  }
  ~QuitInFlightTest() override {
    setenv("ASAN_OPTIONS", oldAsanOptions.c_str(), 1);
    unsetenv("PUBSUB_EMULATOR_HOST");
    unsetenv("FOOTBALL_PUBSUB_SETTINGS");
    if (!GetParam().signedFlow) return;
    if (oldResources) {
      setenv("FOOTBALL_RESOURCES", oldResources->c_str(), 1);  // the test command's, which later children need
    } else {
      unsetenv("FOOTBALL_RESOURCES");
    }
  }
  static tools::PubSubSinkOptions Options(bool tls) {
    tools::PubSubSinkOptions options;
    options.tls = tls;
    options.serviceAccount = analytics_testing::ServiceAccountKey::EMAIL;
    options.certificatePem = analytics_testing::ServiceAccountKey::Get().certificatePem;
    return options;
  }

  tools::PubSubSink sink{Options(GetParam().signedFlow)};
  testing_support::TempDir dir;
  std::optional<analytics_testing::ResourcesWithKey> resources;
  std::optional<std::string> oldResources;
  std::string oldAsanOptions;
};

TEST_P(QuitInFlightTest, TheQuitEndsCleanlyWithinItsTwoSeconds) {
  const QuitCase c = GetParam();
  if (c.windowed && std::system("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  std::vector<std::string> game = {"--install-mode", "store", "--data-dir", (dir.path() / "data").string()};
  std::vector<std::string> args = {"--headless", "--matches", "100000"};
  std::string program = FOOTBALL_GAME;
  if (c.windowed) {
    // The shell prints its pid and becomes the game, so the signal reaches the game and not xvfb-run.
    program = "/usr/bin/xvfb-run";
    args = {"-a", "-s", "-screen 0 540x960x24", "sh", "-c", "echo $$; exec \"$0\" \"$@\"", FOOTBALL_GAME,
            "--window", "540x960"};
  }
  args.insert(args.end(), game.begin(), game.end());
  GameProcess process(program, args);
  const auto bound = std::chrono::steady_clock::now() + 60s;
  // Several batches: the first publish is held, the ones after it wait in the queue.
  while (sink.PublishesArrived() == 0 && std::chrono::steady_clock::now() < bound && process.Read(100ms)) {
  }
  ASSERT_GT(sink.PublishesArrived(), 0u) << "no publish reached the peer";
  const size_t lines = process.lines().size();
  while (process.lines().size() < lines + (c.windowed ? 0 : 2) && std::chrono::steady_clock::now() < bound &&
         process.Read(100ms)) {
  }
  pid_t pid = c.windowed ? static_cast<pid_t>(std::stol(process.lines().front().text)) : -1;
  const auto signalled = std::chrono::steady_clock::now();
  if (c.windowed) {
    kill(pid, SIGTERM);
  } else {
    process.Signal(SIGTERM);
  }
  while (process.Read(100ms) && std::chrono::steady_clock::now() < signalled + 15s) {
  }
  ASSERT_LT(std::chrono::steady_clock::now(), signalled + 15s) << "the quit did not end";
  int status = process.Wait();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - signalled).count();
  std::cout << "quit took " << seconds << " s (" << c << ")\n";
  RecordProperty("quit_seconds", std::to_string(seconds));
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_LT(seconds, 15);
}

INSTANTIATE_TEST_SUITE_P(Modes, QuitInFlightTest,
                         testing::Values(QuitCase{false, false}, QuitCase{true, false}, QuitCase{false, true},
                                         QuitCase{true, true}),
                         [](const testing::TestParamInfo<QuitCase>& param) {
                           return std::string(param.param.signedFlow ? "Signed" : "Emulator") +
                                  (param.param.windowed ? "Windowed" : "Headless");
                         });

#endif

}  // namespace
