/*
 * Checks which events and properties the event helpers send and which counters they keep between
 * runs. A call goes from a static helper through the hub into the recording provider, whose list
 * the tests then read. The helpers' state lives in statics and in the data cache, so a simulated
 * restart has to reset both. Some expected lists begin with "reachability" and "session count",
 * which the common events send when they are first set up.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "AnalyticsTestProviders.h"
#include "engine/core/Application.h"
#include "engine/prefs/PreferenceStore.h"
#include "sdk/analytics/AnalyticsCenter.h"
#include "sdk/analytics/CommonEvents.h"
#include "sdk/analytics/EventParametersKeys.h"
#include "sdk/analytics/HyperCasualGameEvents.h"
#include "sdk/analytics/PopupEvents.h"
#include "sdk/data/DataCache.h"
#include "sdk/services/GameTimer.h"
#include "sdk/services/MainThreadExecutor.h"
#include "support/EngineTest.h"

using namespace sdk;
using namespace analytics_testing;

namespace {

// Builds the std::string explicitly, because a bare character pointer also converts to bool,
// another type a value can be made from.
AnalyticsValue Text(const char* text) { return AnalyticsValue(std::string(text)); }

// The hub as the services manager runs it, with the test providers only.
class EventCatalogueTest : public testing_support::EngineTest {
 protected:
  // The order matters: the configuration names its classes by registered type, so registration
  // comes first, and the hub starts last to find both in place.
  EventCatalogueTest() {
    engine::Debug::SetStderrEnabled(false);
    RegisterTestProviders();
    UseTestProvidersOnly();
    MainThreadExecutor::initMainThread(true);
    StartServices(scene(), {"Sdk.Analytics.AnalyticsCenter"});
  }
  ~EventCatalogueTest() override { engine::Debug::SetStderrEnabled(true); }

  // Dereferences the service without a check, which relies on the constructor having started it.
  static AnalyticsCenter& Hub() { return *AnalyticsCenter::Service(); }
  static RecordingProvider& Recording() { return Provider(Hub(), "Recording"); }
  // The names of the events received, in order.
  static std::vector<std::string> EventNames() {
    std::vector<std::string> names;
    for (const Received& r : Recording().Calls("event")) names.push_back(r.key);
    return names;
  }
  // The app ends and starts again on the same data folder.
  void Restart() {
    // The store closes before the in-memory state is dropped and reopens last, so later counters
    // come from what was stored. The hub and its provider keep running, and events from before the
    // restart stay in `received` unless a test clears it.
    engine::PreferenceStore::Close();
    CommonEvents::ResetForTests();
    HyperCasualGameEvents::ResetForTests();
    DataCache::ClearLists();
    engine::PreferenceStore::Open(dataFolder.path());
  }
};

TEST_F(EventCatalogueTest, SessionCountGrowsOncePerProcessAndSurvivesRestarts) {
  CommonEvents::Init();
  // The second call adds nothing: the list below holds one event of each name, and the count stays
  // 1.
  CommonEvents::Init();
  EXPECT_EQ(EventNames(), (std::vector<std::string>{"reachability", "session count"}));
  EXPECT_EQ(Recording().Events("session count").at(0).value, 1);
  EXPECT_EQ(Recording().Calls("property", "session count").at(0).parameters.at("value"), AnalyticsValue(1));
  EXPECT_EQ(DataCache::GetJSONObject(CommonEvents::CACHE_KEY).ToString(), R"({"sessionCount":1})");

  Restart();
  CommonEvents::Init();
  // Index 1, because the event of the first run is still in the list at index 0.
  EXPECT_EQ(Recording().Events("session count").at(1).value, 2);
  EXPECT_EQ(DataCache::GetJSONObject(CommonEvents::CACHE_KEY).ToString(), R"({"sessionCount":2})");
}

TEST_F(EventCatalogueTest, ReachabilityReportsTheNetworkStateByName) {
  using engine::NetworkReachability;
  const std::pair<NetworkReachability, const char*> states[] = {
      {NetworkReachability::NotReachable, "NotReachable"},
      {NetworkReachability::ReachableViaCarrierDataNetwork, "ReachableViaCarrierDataNetwork"},
      {NetworkReachability::ReachableViaLocalAreaNetwork, "ReachableViaLocalAreaNetwork"}};
  for (const auto& [state, name] : states) {
    engine::Application::platform().internetReachability = state;
    CommonEvents::Reachability();
    // The list grows with each state, so `back()` picks the event just sent.
    EXPECT_EQ(Recording().Events("reachability").back().parameters.at("status"), Text(name)) << name;
  }
}

TEST_F(EventCatalogueTest, MenusCloseTheOpenOneAndTheLastMenuRidesOnLaterEvents) {
  CommonEvents::OpenMenu("shop");
  Step(60);  // a second of foreground time
  // Opening "map" while "shop" is open first sends the close event for "shop", so two opens and
  // one explicit close give two close events.
  CommonEvents::OpenMenu("map");
  CommonEvents::CloseMenu("map");
  PopupEvents::ShowRatingPopUp("home");

  EXPECT_EQ(EventNames(), (std::vector<std::string>{"reachability", "session count", "open menu", "close menu",
                                                    "open menu", "close menu", "show popup"}));
  const Received closeShop = Recording().Events("close menu").at(0);
  EXPECT_EQ(closeShop.parameters.at("name"), Text("shop"));
  // The value is the time the menu was open. Sixty steps make one second, and the tolerance of
  // 0.02 allows slightly more than one step of 1/60 = 0.0167.
  EXPECT_NEAR(closeShop.value, 1.0f, 0.02f);
  EXPECT_EQ(closeShop.parameters.at("time"), AnalyticsValue(closeShop.value));
  const Received popup = Recording().Events("show popup").at(0);
  EXPECT_EQ(popup.parameters.at("name"), Text("rating"));
  EXPECT_EQ(popup.parameters.at("location"), Text("home"));
  EXPECT_EQ(popup.parameters.at("menu"), Text("map")) << "closing a menu does not forget it";
}

TEST_F(EventCatalogueTest, AttemptsAndRetriesPerModeAndLevelAcrossRuns) {
  HyperCasualGameEvents::StartGame("main", 1);
  const AnalyticsParameters custom{{"attempt", 99}, {"seed", 7}};
  // The custom "attempt" of 99 loses to the helper's own 2, while "seed", which the helper does
  // not use, passes through. No skin is given, so the event says "NONE" and no "play skin" is
  // sent.
  HyperCasualGameEvents::StartGame("main", 1, custom);
  const auto starts = Recording().Events("start game");
  EXPECT_EQ(starts[0].parameters.at("attempt"), AnalyticsValue(1));
  EXPECT_EQ(starts[1].parameters.at("attempt"), AnalyticsValue(2)) << "a custom key never replaces the helper's";
  EXPECT_EQ(starts[1].parameters.at("retry"), AnalyticsValue(0));
  EXPECT_EQ(starts[1].parameters.at("seed"), AnalyticsValue(7));
  EXPECT_EQ(starts[1].parameters.at("skin name"), Text("NONE"));
  EXPECT_EQ(starts[1].parameters.at("mode"), Text("main"));
  EXPECT_EQ(starts[1].parameters.at("level"), AnalyticsValue(1));
  EXPECT_TRUE(Recording().Events("play skin").empty());

  // Drops the start events, so the list below shows only what ending the game sends.
  Recording().received.clear();
  HyperCasualGameEvents::EndGameSuccess(12);
  EXPECT_EQ(EventNames(),
            (std::vector<std::string>{"end game", "game score", "game attempt", "game reached", "game time"}));
  const AnalyticsParameters end = Recording().Events("end game").at(0).parameters;
  EXPECT_EQ(end.at("status"), Text("COMPLETE"));
  EXPECT_EQ(end.at("completion"), AnalyticsValue(100));
  EXPECT_EQ(end.at("death item"), Text("NONE"));
  EXPECT_EQ(end.at("score"), AnalyticsValue(12.0f));
  // Two starts were needed to clear the level, so the value is 2. Clearing it also sets the
  // attempt counter back to 0, as the stored record at the end shows.
  EXPECT_EQ(Recording().Events("game attempt").at(0).value, 2);
  EXPECT_EQ(Recording().Calls("property", "game reached").at(0).parameters.at("value"), AnalyticsValue(1));

  Restart();
  Recording().received.clear();
  HyperCasualGameEvents::StartGame("main", 1, std::string("red"), std::nullopt);
  // Level 1 was cleared before the restart, so this start counts as the first retry and not as a
  // third attempt. That shows the cleared level was read back from the store.
  EXPECT_EQ(Recording().Events("start game").at(0).parameters.at("retry"), AnalyticsValue(1));
  EXPECT_EQ(Recording().Events("start game").at(0).parameters.at("skin name"), Text("red"));
  EXPECT_EQ(Recording().Events("play skin").at(0).parameters.at("name"), Text("red"));
  HyperCasualGameEvents::EndGameFailed(std::string("spikes"), 40);
  EXPECT_EQ(Recording().Events("game retry").size(), 1u);
  EXPECT_TRUE(Recording().Events("game attempt").empty()) << "level 1 is cleared already";
  const AnalyticsParameters failed = Recording().Events("end game").at(0).parameters;
  EXPECT_EQ(failed.at("score"), AnalyticsValue(-1.0f));
  EXPECT_EQ(failed.at("status"), Text("FAIL"));
  EXPECT_EQ(failed.at("death item"), Text("spikes"));
  // Retries are kept under mode and level joined, here "main1", but attempts and the last cleared
  // level under the mode alone. The start after the restart raised only the retries from 0 to 1
  // and left the attempts at 0.
  EXPECT_EQ(DataCache::GetJSONObject(HyperCasualGameEvents::CACHE_KEY).ToString(),
            R"({"numberOfRetries":{"main1":1},"lastStageCleared":{"main":1},"numberOfAttempt":{"main":0}})");
}

TEST_F(EventCatalogueTest, EndGameWithoutAStartFailsAfterItsFirstTwoEvents) {
  // Names a mode for which no game was started, so a later counter lookup throws. The two events
  // sent before it are not taken back, and the exception comes before the record is saved.
  Hub().lastModeNameStarted = "bonus";
  EXPECT_THROW(HyperCasualGameEvents::EndGameSuccess(3), std::out_of_range);
  EXPECT_EQ(EventNames(), (std::vector<std::string>{"end game", "game score"}));
  EXPECT_FALSE(DataCache::HasDataKey(HyperCasualGameEvents::CACHE_KEY)) << "nothing is saved";
}

TEST_F(EventCatalogueTest, MalformedRecordsCountAsEmpty) {
  DataCache::CacheJSONObject(CommonEvents::CACHE_KEY, platform::JsonNode::Parse(R"({"sessionCount":"many"})"), -1,
                             TIME_UNIT::Milliseconds, true);
  // Covers three cases at once: an array and a string where objects belong, and "numberOfAttempt"
  // absent altogether. The first start still counts as attempt 1.
  DataCache::CacheJSONObject(HyperCasualGameEvents::CACHE_KEY,
                             platform::JsonNode::Parse(R"({"numberOfRetries":[1],"lastStageCleared":"x"})"), -1,
                             TIME_UNIT::Milliseconds, false);
  CommonEvents::Init();
  HyperCasualGameEvents::StartGame("main", 0);
  // "many" is not a number, so counting begins at 0 and this session becomes 1.
  EXPECT_EQ(Recording().Events("session count").at(0).value, 1);
  EXPECT_EQ(Recording().Events("start game").at(0).parameters.at("attempt"), AnalyticsValue(1));
}

TEST(EventParametersKeysTest, ReservedKeysMoveUnderCustomUnderscore) {
  AnalyticsParameters parameters{{"id", 1}, {"name", std::string("x")}, {"level", 2}};
  // Only keys in the given list are renamed: "id" becomes "custom_id", while "name" and "level"
  // keep their names and values.
  EventParametersKeys::RenameForbiddenKeys("any", parameters, {EventParametersKeys::ID});
  EXPECT_EQ(parameters, (AnalyticsParameters{{"custom_id", 1}, {"name", std::string("x")}, {"level", 2}}));

  AnalyticsParameters many;
  for (int i = 0; i < 65; ++i) many["id" + std::to_string(i)] = i;
  const AnalyticsParameters before = many;
  // With 65 entries the call throws before it renames "id0", so the caller's map stays exactly as
  // it was.
  EXPECT_THROW(EventParametersKeys::RenameForbiddenKeys("any", many, {"id0"}), std::invalid_argument);
  EXPECT_EQ(many, before);
}

// Foreground seconds: the time without focus is left out, however often
// focus comes and goes.
TEST_F(EventCatalogueTest, GameTimerCountsOnlyTimeWithFocus) {
  Step(60);
  EXPECT_NEAR(GameTimer::GetTime(), 1.0f, 0.02f);
  // Each round adds 30 steps, or 0.5 s, with focus and leaves out 120 steps, or 2 s, without. The
  // total is 1 + 2 × 0.5 = 2 s; counting the absences would give 6. The second round shows that
  // every absence is left out, not just the first.
  for (int away = 0; away < 2; ++away) {
    engine::Application::NotifyFocus(false);
    Step(120);
    engine::Application::NotifyFocus(true);
    Step(30);
  }
  EXPECT_NEAR(GameTimer::GetTime(), 2.0f, 0.05f);
  engine::Application::NotifyFocus(false);
  Step(60);
  EXPECT_NEAR(GameTimer::GetTime(), 2.0f, 0.05f) << "while away the time stands still";
  // Gives focus back, so the application is not left unfocused when the test ends.
  engine::Application::NotifyFocus(true);
}

}  // namespace
