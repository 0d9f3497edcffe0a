#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <string>
#include <thread>

#include "app/football/GameOptions.h"
#include "app/football/GameSession.h"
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

TEST(SdkRuntimeTest, WithoutTheSdkTheGameHasNoServicesButKeepsItsSaves) {
  testing_support::TempDir data;
  GameSession session(Options(data, false));
  EXPECT_EQ(sdk::ServicesManager::Instance(), nullptr);
  EXPECT_TRUE(sdk::DataCache::IsInitialized());
}

}  // namespace
