/*
 * Sends gameplay events and a purchase through the hub or the bare client to a local sink, then
 * checks what arrives, what is logged and what is dropped. The readiness checks run on the
 * fixture's timer, which moves when a test calls Advance. Settings or the emulator variable must
 * be in place before the hub or client starts, since they decide where it connects. A test that
 * connected to a sink of its own resets the HTTP client before that sink goes out of scope.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "PubSubTestSupport.h"
#include "platform/json/Json.h"
#include "sdk/analytics/AnalyticsCenter.h"
#include "sdk/analytics/AnalyticsProviderConfig.h"
#include "sdk/analytics/GoogleQuantiflow.h"
#include "sdk/analytics/GoogleQuantiflowConfig.h"
#include "sdk/analytics/HttpClientManager.h"
#include "sdk/analytics/PubSubWrapper.h"
#include "sdk/analytics/ReadinessPoller.h"
#include "sdk/services/ServicesManager.h"
#include "sdk/services/ServicesManagerSettings.h"
#include "support/ClosedPort.h"

using namespace sdk;
using namespace analytics_testing;

namespace {

class AnalyticsEndToEndTest : public PubSubTest {
 protected:
  // The poller asks this lambda for the time, so raising timer makes its intervals pass without
  // real waiting.
  AnalyticsEndToEndTest() { ReadinessPoller::SetClock([this] { return timer; }); }
  void Advance(double seconds) {
    timer += seconds;
    Step();
  }
  // The services manager starts the hub with the own client as its one provider.
  AnalyticsCenter& StartHubWithOwnClient(const std::string& clientConfig) {
    auto config = AnalyticsProviderConfig::FromJson(
        platform::Json::parse(R"({"configurations": [)" + clientConfig + "]}"), "test");
    config->SetupConfiguration();
    // Set before the manager joins the scene, because that starts the hub, which needs this
    // configuration to find its provider.
    AnalyticsProviderConfig::SetInstance(config);
    auto settings = std::make_shared<ServicesManagerSettings>();
    settings->registeredServices = settings->servicesAssemblyNames = {"Sdk.Analytics.AnalyticsCenter"};
    auto manager = std::make_unique<ServicesManager>();
    manager->SetSettings(settings);
    scene().CreateGameObject("Services").AddComponent(std::move(manager));
    return *AnalyticsCenter::Service();
  }
  double timer = 0;
};

TEST_F(AnalyticsEndToEndTest, GamePlayEventTravelsFromTheHubToTheSinksOutput) {
  tools::PubSubSinkOptions options;
  options.serviceAccount = ServiceAccountKey::EMAIL;
  options.certificatePem = ServiceAccountKey::Get().certificatePem;
  options.jsonLinesFile = dataFolder.path() / "messages.jsonl";
  tools::PubSubSink printing(options);
  WriteSettings(printing);

  AnalyticsCenter& hub = StartHubWithOwnClient(R"({"type": "Sdk.Analytics.GoogleQuantiflowConfig", "debugLogEvents": true})");

  hub.SendGamePlayEvent("Level_Up", 2, {{"Score", 5}});
  // Each poll also moves the timer by 0.05 s; it would otherwise stand still while StepUntil waits
  // for the client to become ready.
  ASSERT_TRUE(StepUntil([this, &printing] {
    Advance(0.05);
    return printing.Messages().size() >= 2;  // the staff property's snapshot and the event
  }));
  std::ifstream in(options.jsonLinesFile);
  std::string line, eventLine;
  while (std::getline(in, line)) {
    if (line.find("\"user_event\"") != std::string::npos) eventLine = line;
  }
  ASSERT_FALSE(eventLine.empty());
  platform::Json printed = platform::Json::parse(eventLine);
  const platform::Json& a = printed["attributes"];
  EXPECT_EQ(printed["topic"], "user_event");
  // The key arrives in lower case with a space for the underscore, and numbers arrive as text:
  // Score with 5 becomes score with "5".
  EXPECT_EQ(a["name"], "level up");
  EXPECT_EQ(a["value"], "2");
  EXPECT_EQ(a["score"], "5");
  EXPECT_EQ(a["occurence"], "1");
  EXPECT_EQ(a["platform"], "android");
  EXPECT_EQ(a["session_number"], "1");
  EXPECT_EQ(a["session_id"], QuantiflowClient::SessionId());
  EXPECT_EQ(a["user_id"], *QuantiflowClient::GetUserId());
  EXPECT_TRUE(a.contains("id") && a.contains("date") && a.contains("app_version"));
  // Holds because the parsed object keeps the order of the printed text; sorted by key,
  // app_version would come before name.
  EXPECT_EQ(a.begin().key(), "name") << "name and value come first";
  EXPECT_TRUE(StepUntil(
      [this] { return CountLog(engine::LogLevel::Log, "PubSubWrapper: Message containing event [level up_") == 1; }));
  for (const auto& request : printing.Requests()) EXPECT_EQ(request.status, 200) << request.path << ": " << request.error;
  HttpClientManager::ResetForTests();  // before the sink stops: it would wait for the kept-open connection
}

TEST_F(AnalyticsEndToEndTest, TokenEndpointDownHoldsAtMostTenThousandCallsForTheOwnClientWithOneWarning) {
  testing_support::ClosedPort down;
  // Publishing still points at the fixture's sink and just the token address is dead, so the empty
  // request list at the end shows that nothing was sent without a token.
  WriteSettings(*sink, std::nullopt, ServiceAccountKey::PASSWORD,
                "https://localhost:" + std::to_string(down.port()) + tools::PubSubSink::TOKEN_PATH);
  AnalyticsCenter& hub = StartHubWithOwnClient(R"({"type": "Sdk.Analytics.GoogleQuantiflowConfig"})");
  ASSERT_TRUE(StepUntil([] { return PubSubWrapper::Instance().FailedTokenFetches() > 0; }));

  for (int i = 0; i < 100'000; ++i) hub.SendGamePlayEvent("tick", 1, {{"i", i}});
  Advance(0.05);
  EXPECT_EQ(hub.WaitingCount("GoogleQuantiflow"), AnalyticsCenter::MAX_WAITING_CALLS);
  const std::string warning = "[Analytics] GoogleQuantiflow is not ready: dropped the ";
  ASSERT_EQ(CountLog(engine::LogLevel::Warning, warning), 1);
  for (const auto& line : log) {
    if (!line.message.starts_with(warning)) continue;
    // The start's own property and event calls were held before the ticks.
    const long dropped = std::stol(line.message.substr(warning.size()));
    // stol has read the digits right after the prefix. If the start left 3 calls waiting, 100,003
    // calls less the 10,000 kept make 90,003 dropped; the range leaves room for 5 such calls.
    EXPECT_GE(dropped, 90'000);
    EXPECT_LE(dropped, 90'005);
    EXPECT_TRUE(line.message.ends_with(" oldest of the calls waiting for it (at most 10000 wait)")) << line.message;
  }
  for (int i = 0; i < 5; ++i) Advance(0.5);
  EXPECT_EQ(CountLog(engine::LogLevel::Warning, warning), 1) << "nothing more was dropped";
  EXPECT_TRUE(sink->Requests().empty());
}

TEST_F(AnalyticsEndToEndTest, OwnClientPurchaseAddsToTheLifetimeTotalWithoutAPurchaseEvent) {
  auto emulator = MakeSink(false);
  setenv(PubSubWrapper::EMULATOR_VARIABLE.c_str(), emulator->HostAndPort().c_str(), 1);
  GoogleQuantiflow client;
  client.Init(std::make_shared<GoogleQuantiflowConfig>());
  client.SendTransaction("gem_pack", "EUR", 2, 0.99, "t1", "", "", "");
  ASSERT_TRUE(StepUntil([&] { return emulator->Messages().size() == 1; }));
  // Another 6 s on the timer (12 times 0.5) give a late purchase event the chance to arrive; the
  // wait above ends as soon as the snapshot is in.
  for (int i = 0; i < 12; ++i) Advance(0.5);
  StepFor(0.1);
  ASSERT_EQ(emulator->Messages().size(), 1u) << "no purchase event: the client never learnt the hub";
  const tools::SinkMessage snapshot = emulator->Messages()[0];
  EXPECT_EQ(snapshot.topic, "user_property");
  std::string ltv;
  for (const auto& [key, value] : snapshot.attributes) {
    if (key == "ltv_iap") ltv = value;
  }
  // Two packs at 0.99 make 1.98, and the total is kept times 100, hence 198.
  EXPECT_EQ(ltv, "198");
  EXPECT_NEAR(client.dataStore.ltv_iap, 198, 1e-9);
  HttpClientManager::ResetForTests();
}

}  // namespace
