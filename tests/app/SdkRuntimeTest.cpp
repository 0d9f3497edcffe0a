#include <gtest/gtest.h>

#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "app/football/GameOptions.h"
#include "app/football/GameSession.h"
#include "app/football/SdkRuntime.h"
#include "engine/core/Debug.h"
#include "engine/core/HeadlessRunner.h"
#include "game/flow/GameManager.h"
#include "platform/android/AdvertisingIdClient.h"
#include "sdk/analytics/AnalyticsCenter.h"
#include "sdk/analytics/HttpClientManager.h"
#include "sdk/analytics/IdfaManager.h"
#include "sdk/data/DataCache.h"
#include "sdk/services/ServicesManager.h"
#include "support/TempDir.h"
#include "tools/pubsub_sink/PubSubSink.h"

namespace {

GameOptions Options(const testing_support::TempDir& data, bool withSdk) {
  GameOptions options;
  options.headless = true;
  options.installMode = engine::InstallMode::Store;
  options.dataDir = data.path();
  options.withSdk = withSdk;
  return options;
}

// The shipped services list: the advertising-id service, then the hub, made
// before the first frame; the game plays its first frame without them.
TEST(SdkRuntimeTest, TheShippedServicesStartBesideTheGame) {
  testing_support::TempDir data;
  int errors = 0;
  int listener = engine::Debug::AddListener([&](const std::string&, const std::string&, engine::LogLevel level) {
    errors += level == engine::LogLevel::Error ? 1 : 0;
  });
  GameSession session(Options(data, true));
  sdk::ServicesManager* manager = sdk::ServicesManager::Instance();
  ASSERT_NE(manager, nullptr);
  EXPECT_TRUE(manager->IsInstantiated());
  EXPECT_TRUE(sdk::DataCache::IsInitialized()) << "the data cache's step runs before the first frame";
  EXPECT_NE(manager->GetService<sdk::IdfaManager>(), nullptr);
  ASSERT_NE(manager->GetService<sdk::AnalyticsCenter>(), nullptr);

  engine::HeadlessRunner runner(session.engine(), 1.0f / 60);
  runner.Run(1);
  EXPECT_TRUE(session.root().CanPlacePlayers) << "the home screen does not wait for the services";
  // The advertising id answers from another thread, through the executor,
  // well before the services manager would give up on it.
  for (int frame = 0; frame < 60 * sdk::ServicesManager::TIMEOUT_SECONDS && !manager->IsInitialized(); ++frame) {
    platform::AdvertisingIdClient::WaitForAnswers();
    runner.Run(1);
  }
  EXPECT_TRUE(manager->IsInitialized());
  EXPECT_EQ(errors, 0) << "no service failed or timed out";
  EXPECT_TRUE(manager->GetService<sdk::AnalyticsCenter>()->IsInit());
  engine::Debug::RemoveListener(listener);
}

// Points the publisher at `sink` while it lives.
struct EmulatorHost {
  explicit EmulatorHost(const tools::PubSubSink& sink) { setenv("PUBSUB_EMULATOR_HOST", sink.HostAndPort().c_str(), 1); }
  ~EmulatorHost() {
    sdk::HttpClientManager::ResetForTests();  // its kept-open connection would hold the sink's stop
    unsetenv("PUBSUB_EMULATOR_HOST");
  }
};

bool Received(const tools::PubSubSink& sink, const std::string& topic, const std::string& key,
              const std::string& value = {}) {
  for (const tools::SinkMessage& message : sink.Messages()) {
    if (message.topic != topic) continue;
    for (const auto& [k, v] : message.attributes) {
      if (k == key && (value.empty() || v == value)) return true;
    }
  }
  return false;
}

// The consent event waits in its five-second batch; leaving the session (as
// every quit does) hands the batch over and waits until it is sent.
TEST(SdkRuntimeTest, TheQuitPublishesThePendingBatch) {
  tools::PubSubSink sink{tools::PubSubSinkOptions{.tls = false}};
  EmulatorHost emulator(sink);
  testing_support::TempDir data;
  {
    GameSession session(Options(data, true));
    engine::HeadlessRunner runner(session.engine(), 1.0f / 60);
    // The consent's property snapshot leaves at once; stop well within the batch's 300 frames.
    for (int frame = 0; frame < 240 && !Received(sink, "user_property", "idfa consent"); ++frame) {
      runner.Run(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(Received(sink, "user_property", "idfa consent"));
    ASSERT_FALSE(Received(sink, "user_event", "name", "idfa consent response")) << "still in its batch";
  }
  EXPECT_TRUE(Received(sink, "user_event", "name", "idfa consent response"));
}

// A host that takes connections into its backlog and never answers them.
class SilentHost {
 public:
  SilentHost() {
    _socket = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (bind(_socket, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(_socket, 16) != 0 ||
        getsockname(_socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      throw std::runtime_error("no loopback listener");
    }
    setenv("PUBSUB_EMULATOR_HOST", ("127.0.0.1:" + std::to_string(ntohs(address.sin_port))).c_str(), 1);
  }
  ~SilentHost() {
    sdk::HttpClientManager::ResetForTests();
    unsetenv("PUBSUB_EMULATOR_HOST");
    close(_socket);
  }

 private:
  int _socket = -1;
};

// With a publish that never gets its answer, the quit gives up after its two
// seconds instead of waiting for the request's own time-out.
TEST(SdkRuntimeTest, TheQuitWaitsAtMostItsTwoSecondsForAnalytics) {
  SilentHost host;
  testing_support::TempDir data;
  auto session = std::make_unique<GameSession>(Options(data, true));
  engine::HeadlessRunner runner(session->engine(), 1.0f / 60);
  for (int frame = 0; frame < 240 && sdk::HttpClientManager::Instance().QueuedCount() == 0; ++frame) {
    platform::AdvertisingIdClient::WaitForAnswers();
    runner.Run(1);
  }
  ASSERT_GT(sdk::HttpClientManager::Instance().QueuedCount(), 0u) << "nothing waits to be published";
  auto start = std::chrono::steady_clock::now();
  session.reset();
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_GE(seconds, SdkRuntime::QuitSeconds - 0.05) << "it should have waited for the pending publish";
  EXPECT_LT(seconds, SdkRuntime::QuitSeconds + 1.5);
}

TEST(SdkRuntimeTest, WithoutTheSdkTheGameHasNoServicesButKeepsItsSaves) {
  testing_support::TempDir data;
  GameSession session(Options(data, false));
  EXPECT_EQ(sdk::ServicesManager::Instance(), nullptr);
  EXPECT_TRUE(sdk::DataCache::IsInitialized());
}

}  // namespace
