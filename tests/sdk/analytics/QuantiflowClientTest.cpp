/*
 * Exercises QuantiflowClient through a subclass that keeps outgoing batches and user property
 * snapshots in vectors, so a test can read what would have been published. Two fake clocks drive
 * it: one counts seconds for the batch timer, the other gives the UTC time behind dates and
 * background absences. A test launches a client, sends events or properties, moves a clock and
 * steps frames, then inspects the recorded vectors. Static state in the client and the data cache
 * outlives a client object, so a simulated restart clears both and reads back from the store. The
 * last test has the services hub create the client instead.
 */
#include "sdk/analytics/QuantiflowClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "AnalyticsTestProviders.h"
#include "engine/core/Application.h"
#include "sdk/analytics/AnalyticsCenter.h"
#include "sdk/analytics/AnalyticsProviderConfig.h"
#include "sdk/analytics/ReadinessPoller.h"
#include "sdk/analytics/UtcClock.h"
#include "sdk/data/DataCache.h"
#include "sdk/services/MainThreadExecutor.h"
#include "sdk/services/ServicesManager.h"
#include "sdk/services/ServicesManagerSettings.h"
#include "support/EngineTest.h"

using namespace sdk;
using engine::LogLevel;

namespace {

// Records what the client hands on instead of publishing it; runs the base
// services-initialised step, so it learns the hub.
class TestQuantiflow : public QuantiflowClient {
 public:
  std::string Name() const override { return "TestQuantiflow"; }
  std::string DATASTORE() const override { return "TestQuantiflowDataStore"; }
  bool IsReady() const override { return true; }
  // Batches stay in arrival order with their flag, which tells a timed batch (false) from one
  // forced out by losing focus (true).
  void SendFinalEvents(const std::vector<QuantiflowEvent>& events, bool flushing) override {
    batches.push_back({events, flushing});
  }
  // The newest snapshot is last, so tests read back() right after SetUserProperty, with no frame
  // in between.
  void SendAllUserProperties(const AnalyticsParameters& userProp) override { snapshots.push_back(userProp); }

  struct Batch {
    std::vector<QuantiflowEvent> events;
    bool flushing;
  };
  std::vector<Batch> batches;
  std::vector<AnalyticsParameters> snapshots;
};

class TestQuantiflowConfig : public AnalyticsConfigTemplate {
 public:
  TestQuantiflowConfig() {
    name = "TestQuantiflow";
    useForGamePlay = true;
    useForUA = true;
  }
};

// A missing key gives a marker text instead of throwing, so the same EXPECT_EQ can check a value
// or its absence. Values are compared as text: the number 1 reads "1" and true reads "True".
std::string Text(const AnalyticsParameters& p, const std::string& key) {
  auto it = p.find(key);
  return it == p.end() ? "<absent>" : ToText(it->second);
}

class QuantiflowClientTest : public testing_support::EngineTest {
 protected:
  QuantiflowClientTest() {
    engine::Debug::SetStderrEnabled(false);
    analytics_testing::RegisterTestProviders();
    auto& registry = engine::TypeRegistry::Instance();
    // The hub test names its config type in JSON, so that string has to match the name registered
    // here.
    registry.Register<TestQuantiflow, QuantiflowClient>("Sdk.Tests.TestQuantiflow");
    registry.Register<TestQuantiflowConfig, AnalyticsConfigTemplate>("Sdk.Tests.TestQuantiflowConfig");
    MainThreadExecutor::initMainThread(true);
    // Both clocks read members of this fixture, so a test moves time simply by changing `timer` or
    // `now`.
    ReadinessPoller::SetClock([this] { return timer; });
    UtcClock::SetForTests([this] { return now; });
  }
  ~QuantiflowClientTest() override { engine::Debug::SetStderrEnabled(true); }

  // The returned reference belongs to `client` and ends with it at the next Launch or Relaunch.
  TestQuantiflow& Launch() {
    client = std::make_unique<TestQuantiflow>();
    client->Init(std::make_shared<TestQuantiflowConfig>());
    return *client;
  }
  // A new process on the same store.
  TestQuantiflow& Relaunch() {
    // The old client goes first, while the static state is still in place. Clearing the cache then
    // makes the next launch depend on what reached the store.
    client.reset();
    QuantiflowClient::ResetForTests();
    DataCache::ResetForTests();
    return Launch();
  }
  // One frame after `seconds` of the batch timer's clock.
  void Advance(double seconds) {
    // The clock moves before the frame, so that frame already sees the new time.
    timer += seconds;
    Step();
  }
  // Only the UTC clock moves while the app is away; the batch timer's clock stands still. The
  // frame after each notification lets the client react before the next change.
  void Background(int seconds) {
    engine::Application::NotifyFocus(false);
    Step();
    now += std::chrono::seconds(seconds);
    engine::Application::NotifyFocus(true);
    Step();
  }
  double timer = 0;
  // This is the instant that the expected "2024-05-01T09:30:00Z" strings spell out.
  std::chrono::system_clock::time_point now = std::chrono::sys_days{std::chrono::year{2024} / 5 / 1} +
                                              std::chrono::hours(9) + std::chrono::minutes(30);
  std::unique_ptr<TestQuantiflow> client;
};

TEST_F(QuantiflowClientTest, LaunchesAreCountedWithTheirDates) {
  Launch().SetUserProperty("x", 1);
  // A copy is needed because Relaunch destroys the client together with its recorded snapshots.
  AnalyticsParameters snapshot = client->snapshots.back();
  EXPECT_EQ(Text(snapshot, "nb_sessions"), "1");
  EXPECT_EQ(Text(snapshot, "install_date"), "2024-05-01T09:30:00Z");
  EXPECT_EQ(Text(snapshot, "last_session_date"), Text(snapshot, "install_date"));
  EXPECT_EQ(Text(snapshot, "user_id").size(), 32u);
  const std::string userId = Text(snapshot, "user_id");

  now += std::chrono::hours(26);
  Relaunch().SetUserProperty("x", 2);
  snapshot = client->snapshots.back();
  EXPECT_EQ(Text(snapshot, "nb_sessions"), "2");
  // The second launch happens at 11:30 on 2 May, 26 hours after the first, yet this still gives 1
  // May 09:30: the property names the launch before the current one. Only on a first launch does
  // it equal the install date.
  EXPECT_EQ(Text(snapshot, "last_session_date"), "2024-05-01T09:30:00Z");
  EXPECT_EQ(Text(snapshot, "install_date"), "2024-05-01T09:30:00Z");
  EXPECT_EQ(Text(snapshot, "user_id"), userId);
  EXPECT_EQ(Text(snapshot, "client_ts"), std::to_string(UtcClock::NowSeconds()));
  EXPECT_EQ(QuantiflowClient::GetUserId(), userId);
}

TEST_F(QuantiflowClientTest, EventsAreEnrichedAndCallerKeysMovedAside) {
  // The name is read as "ab", test name and group name. The values then show up on the next event,
  // which is why the checks below look at the second event of the batch.
  Launch().SendEvent("ab checkout blue", 1, {});
  // Three kinds of caller key in one event: "date" clashes with a key the client fills in itself,
  // "skin name" holds a space, and "gone" has an empty value.
  client->SendEvent("level up", 2,
                    {{"date", std::string("mine")}, {"skin name", std::string("red")}, {"gone", AnalyticsValue()}});
  Advance(5);
  ASSERT_EQ(client->batches.size(), 1u);
  const QuantiflowEvent& event = client->batches[0].events.at(1);
  EXPECT_EQ(event.name, "level up");
  EXPECT_EQ(event.value, 2);
  const AnalyticsParameters& p = event.parameters;
  // The caller's value survives under the custom_ prefix, while the plain key carries the client's
  // own date.
  EXPECT_EQ(Text(p, "custom_date"), "mine");
  EXPECT_EQ(Text(p, "date"), "2024-05-01T09:30:00Z");
  EXPECT_EQ(Text(p, "skin_name"), "red");
  EXPECT_EQ(Text(p, "gone"), "<absent>");
  EXPECT_EQ(Text(p, "ab_test_name"), "checkout");
  EXPECT_EQ(Text(p, "ab_group_name"), "blue");
  EXPECT_EQ(Text(p, "platform"), "android");
  EXPECT_EQ(Text(p, "session_id"), QuantiflowClient::SessionId());
  EXPECT_EQ(Text(p, "session_number"), "1");
  EXPECT_EQ(Text(p, "app_version"), engine::Application::platform().version);
  EXPECT_EQ(Text(p, "idfa"), "<absent>") << "absent values are dropped";
  for (const char* key : {"user_id", "session_play_time", "total_play_time"}) EXPECT_NE(Text(p, key), "<absent>") << key;
}

// One row of the rule table: an event sent with `keys` must arrive named `arrivesAs`, with each of
// `arrivingKeys` present.
struct PurchaseCase {
  std::string event;
  std::vector<std::string> keys;
  std::string arrivesAs;
  std::vector<std::string> arrivingKeys;
};
void PrintTo(const PurchaseCase& c, std::ostream* os) {
  *os << c.event << " with " << c.keys.size() << " transaction keys -> " << c.arrivesAs;
}

class PurchaseRuleTest : public QuantiflowClientTest, public ::testing::WithParamInterface<PurchaseCase> {};

TEST_P(PurchaseRuleTest, TransactionKeysStayOnlyOnACompletePurchase) {
  AnalyticsParameters parameters;
  // Each value is the plain text "v", even for quantity and prices, so completeness depends on
  // which keys are present and not on what they hold.
  for (const std::string& key : GetParam().keys) parameters[key] = std::string("v");
  Launch().SendEvent(GetParam().event, 0, parameters);
  Advance(5);
  const QuantiflowEvent& event = client->batches.at(0).events.at(0);
  EXPECT_EQ(event.name, GetParam().arrivesAs);
  for (const std::string& key : GetParam().arrivingKeys) EXPECT_EQ(Text(event.parameters, key), "v") << key;
}

const std::vector<std::string> kAllSix{"product_id", "currency_code", "quantity",
                                       "unit_price", "iap_total",     "transaction_id"};
// With only two of the six keys, "purchase" and both keys gain the custom_ prefix. A "shop" event
// keeps its name either way, but a lone "product id" first becomes product_id and then
// custom_product_id. The full set passes unchanged under both event names.
INSTANTIATE_TEST_SUITE_P(
    Rules, PurchaseRuleTest,
    ::testing::Values(PurchaseCase{"purchase", {"product_id", "quantity"}, "custom_purchase",
                                   {"custom_product_id", "custom_quantity"}},
                      PurchaseCase{"purchase", kAllSix, "purchase", kAllSix},
                      PurchaseCase{"shop", {"product id"}, "shop", {"custom_product_id"}},
                      PurchaseCase{"shop", kAllSix, "shop", kAllSix}));

TEST_F(QuantiflowClientTest, EventsWithinFiveSecondsOfTheFirstGoOutAsOneBatch) {
  Launch();
  // Ten rounds of 0.375 s put the clock at 3.75 s, and the next two advances bring it to 4 s and
  // then 5 s. These fractions are exact in binary, so the sum lands exactly on the limit.
  for (int i = 0; i < 10; ++i) {
    client->SendEvent("e" + std::to_string(i), 1, {});
    Advance(0.375);
  }
  Advance(0.25);
  EXPECT_TRUE(client->batches.empty()) << "4 s after the first";
  Advance(1.0);
  ASSERT_EQ(client->batches.size(), 1u);
  ASSERT_EQ(client->batches[0].events.size(), 10u);
  EXPECT_EQ(client->batches[0].events[9].name, "e9");
  EXPECT_FALSE(client->batches[0].flushing);

  Advance(1.0);  // 6 s after the first
  client->SendEvent("late", 1, {});
  // A timer repeating every five seconds from the first event would fire at 10 s. The clock is now
  // at 10.75 s and nothing has gone out, because the window restarted with "late" at 6 s and ends
  // at 11 s.
  Advance(4.75);
  EXPECT_EQ(client->batches.size(), 1u);
  Advance(0.25);
  ASSERT_EQ(client->batches.size(), 2u);
  EXPECT_EQ(client->batches[1].events.at(0).name, "late");
}

TEST_F(QuantiflowClientTest, LosingFocusFlushesAtOnceAndLongAbsenceRenewsTheSession) {
  Launch().debugLogEvents = true;
  client->SendEvent("pending", 1, {});
  engine::Application::NotifyFocus(false);
  Step();
  ASSERT_EQ(client->batches.size(), 1u);
  EXPECT_TRUE(client->batches[0].flushing);
  EXPECT_EQ(CountLog(LogLevel::Log, "TestQuantiflow - FlushBatching: sending 1 events"), 1);
  Advance(5);
  EXPECT_EQ(client->batches.size(), 1u) << "the timer finds nothing left";
  // This absence stays one second under the limit; the single log line expected at the end shows
  // that it renewed nothing.
  now += std::chrono::seconds(599);
  engine::Application::NotifyFocus(true);
  Step();

  const std::string session = QuantiflowClient::SessionId();
  Background(599);
  EXPECT_EQ(QuantiflowClient::SessionId(), session);
  // The limit is inclusive: 599 s keeps the session id and exactly 600 s replaces it.
  Background(600);
  EXPECT_NE(QuantiflowClient::SessionId(), session);
  EXPECT_EQ(QuantiflowClient::SessionId().size(), 32u);
  EXPECT_EQ(CountLog(LogLevel::Log, "Updating the Quantiflow session_id because the app was on background for more than 10 min."), 1);
}

struct RunEnd {
  const char* moment;
  // A plain function pointer is enough, since the lambdas in the table capture nothing.
  void (*end)();
};
void PrintTo(const RunEnd& end, std::ostream* os) { *os << end.moment; }

class QuantiflowRunEndTest : public QuantiflowClientTest, public ::testing::WithParamInterface<RunEnd> {};

TEST_P(QuantiflowRunEndTest, StoresThePlayTimeOfARunThatSendsNothing) {
  Launch();
  Step(600);  // 10 s of play, no event
  GetParam().end();
  Step();
  // The cache was cleared by Relaunch, so about 10 s can only come from what the ended run stored.
  // The tolerance leaves room for a few frames more or less.
  EXPECT_NEAR(Relaunch().dataStore.totalPlayTime, 10, 0.5);
}

// The moment also becomes the test name's suffix, so it may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Moments, QuantiflowRunEndTest,
                         ::testing::Values(RunEnd{"focus_loss", [] { engine::Application::NotifyFocus(false); }},
                                           RunEnd{"quit", [] { engine::Application::Quit(); }}),
                         [](const auto& test) { return std::string(test.param.moment); });

TEST_F(QuantiflowClientTest, ReservedUserPropertyIsRenamedWithAWarning) {
  Launch().SetUserProperty("ltv_iap", 5);
  const AnalyticsParameters& snapshot = client->snapshots.back();
  EXPECT_EQ(Text(snapshot, "custom_ltv_iap"), "5");
  // The reserved key keeps the client's own total, still 0 without a purchase.
  EXPECT_EQ(Text(snapshot, "ltv_iap"), "0");
  EXPECT_EQ(CountLog(LogLevel::Warning,
                     "The key 'ltv_iap' can't be used for an user property, it will be renamed 'custom_ltv_iap'."),
            1);
  client->SetUserProperty("staff", true);
  EXPECT_EQ(Text(client->snapshots.back(), "staff"), "True");
  // Properties accumulate: a later snapshot repeats those set earlier.
  EXPECT_EQ(Text(client->snapshots.back(), "custom_ltv_iap"), "5");
}

TEST_F(QuantiflowClientTest, PurchaseThroughTheHubOnceTheBaseServicesStepHasRun) {
  auto config = AnalyticsProviderConfig::FromJson(platform::Json::parse(R"({"configurations": [
        {"type": "Sdk.Tests.TestQuantiflowConfig"}]})"),
                                                  "test");
  // The configuration is in place before the manager exists, because adding the manager to the
  // scene already initialises the services and creates the provider.
  config->SetupConfiguration();
  AnalyticsProviderConfig::SetInstance(config);
  auto settings = std::make_shared<ServicesManagerSettings>();
  settings->registeredServices = settings->servicesAssemblyNames = {"Sdk.Analytics.AnalyticsCenter"};
  auto made = std::make_unique<ServicesManager>();
  made->SetSettings(settings);
  // Ownership moves to the game object, so the manager is reached through the returned reference
  // from here on.
  auto& manager = static_cast<ServicesManager&>(scene().CreateGameObject("Services").AddComponent(std::move(made)));
  ASSERT_TRUE(manager.IsInitialized());
  AnalyticsCenter& hub = *AnalyticsCenter::Service();
  // The hub owns this provider and the fixture's `client` stays null. A provider of another type
  // would make the reference cast throw.
  auto& provider = dynamic_cast<TestQuantiflow&>(*hub.GetProviders().at("TestQuantiflow"));
  ASSERT_FALSE(provider.snapshots.empty()) << "the init snapshot";

  hub.SendTransaction("gem_pack", "EUR", 2, 0.99, "t1");
  // Thirty frames of 0.2 s make 6 s, enough to pass the five second window.
  for (int i = 0; i < 30; ++i) Advance(0.2);
  ASSERT_FALSE(provider.batches.empty());
  // The purchase can share its batch with other events, so all batches are searched. The pointer
  // leads into the recorded vectors and holds because no frame runs after the search.
  const QuantiflowEvent* purchase = nullptr;
  for (const auto& batch : provider.batches) {
    for (const auto& event : batch.events) {
      if (event.name == "purchase") purchase = &event;
    }
  }
  ASSERT_TRUE(purchase);
  // Prices arrive in hundredths: 0.99 becomes 99, and two units make a total of 198.
  EXPECT_NEAR(std::get<double>(purchase->parameters.at("unit_price")), 99, 1e-9);
  EXPECT_NEAR(std::get<double>(purchase->parameters.at("iap_total")), 198, 1e-9);
  EXPECT_EQ(Text(purchase->parameters, "product_id"), "gem_pack");
  EXPECT_EQ(Text(purchase->parameters, "transaction_id"), "t1");
  // The purchase total is added to the lifetime value, both in the newest snapshot and in the
  // stored data.
  EXPECT_NEAR(std::get<double>(provider.snapshots.back().at("ltv_iap")), 198, 1e-9);
  EXPECT_NEAR(provider.dataStore.ltv_iap, 198, 1e-9);
  bool sessionStart = false;
  for (const auto& batch : provider.batches) {
    for (const auto& event : batch.events) sessionStart |= event.name == "session start";
  }
  EXPECT_TRUE(sessionStart) << "the base step sends it through the hub";
}

}  // namespace
