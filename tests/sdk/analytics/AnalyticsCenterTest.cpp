/*
 * Checks how the analytics hub prepares events, properties and purchases and which providers
 * receive them. The fixture swaps in recording providers and a clock that moves only when a test
 * says so, then steps engine frames to let waiting calls through. An event's name and keys are
 * harmonised, its count is raised in the preference store, the hub's own parameters are added, and
 * each named provider gets it at once or when it becomes ready. Init has to run before providers
 * can be looked up. The last tests cover discovery of provider classes and the loading of their
 * configuration.
 */
#include <gtest/gtest.h>

#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "AnalyticsTestProviders.h"
#include "engine/core/LoadError.h"
#include "engine/prefs/PreferenceStore.h"
#include "sdk/analytics/AnalyticsCenter.h"
#include "sdk/analytics/AnalyticsProviderConfig.h"
#include "sdk/analytics/ReadinessPoller.h"
#include "sdk/analytics/VantorerChecker.h"
#include "sdk/services/MainThreadExecutor.h"
#include "support/EngineTest.h"

using namespace sdk;
using namespace analytics_testing;
using engine::LogLevel;

namespace {

// Combines the engine fixture with a hub that has not been started, so each test decides when Init
// runs.
class AnalyticsCenterTest : public testing_support::EngineTest {
 protected:
  // The members are built before this body, so the hub already exists here; the provider setup
  // takes effect because tests call Init later.
  AnalyticsCenterTest() {
    engine::Debug::SetStderrEnabled(false);
    RegisterTestProviders();
    UseTestProvidersOnly();
    MainThreadExecutor::initMainThread(true);
    // The lambda reads the field on each call, so raising now moves the poller's time without any
    // sleeping.
    ReadinessPoller::SetClock([this] { return now; });
  }
  ~AnalyticsCenterTest() override { engine::Debug::SetStderrEnabled(true); }
  // One frame after `seconds` of the analytics clock.
  void Advance(double seconds) {
    // The time moves first, so that the frame which follows already sees it.
    now += seconds;
    Step();
  }
  RecordingProvider& Recording() { return Provider(hub, "Recording"); }

  double now = 0;
  AnalyticsCenter hub;
};

// Accepts digits, an underscore and exactly 32 lower-case hex digits, with nothing before or
// after. A value that is not a string gives false rather than throwing.
bool IsEventId(const AnalyticsValue& value) {
  const auto* text = std::get_if<std::string>(&value);
  return text && std::regex_match(*text, std::regex("[0-9]+_[0-9a-f]{32}"));
}

// Follows one event sent too early. It is counted right away, stays queued through Init and
// arrives once the hub's next check finds it started.
TEST_F(AnalyticsCenterTest, EventBeforeInitWaitsForItWithItsOccurrenceCountedAtTheCall) {
  // The name is harmonised before it is counted, so the stored key says "level up" and not
  // "Level_Up".
  hub.SendGamePlayEvent("Level_Up", 2, {{"Score", 5}});
  EXPECT_EQ(engine::PreferenceStore::GetInt("event_occurence_level up"), 1);

  Advance(1);  // not started: nothing can arrive
  hub.Init();
  EXPECT_TRUE(Recording().received.empty());
  EXPECT_EQ(hub.WaitingCount(), 2u) << "the event, then the staff property of Init";
  Advance(0.1);
  EXPECT_TRUE(Recording().received.empty()) << "the hub is checked every 200 ms";
  // Together with the step before, 0.2 s have now passed since Init, which completes one interval.
  Advance(0.1);

  auto events = Recording().Events("level up");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].value, 2);
  const AnalyticsParameters& p = events[0].parameters;
  // The caller's score plus the hub's occurence and id. No menu, mode or level has been set, so
  // none of those is added.
  EXPECT_EQ(p.size(), 3u);
  EXPECT_EQ(p.at("score"), AnalyticsValue(5));
  EXPECT_EQ(p.at("occurence"), AnalyticsValue(1));
  EXPECT_TRUE(IsEventId(p.at("id")));
  EXPECT_EQ(hub.WaitingCount(), 2u) << "only what goes to the provider that is not ready";
  EXPECT_EQ(Recording().Calls("property", "is Vantorer").size(), 1u);
}

// No frame is stepped between sending and checking, so a ready provider must have been served
// inside the call itself.
TEST_F(AnalyticsCenterTest, ContextOfMenuModeAndLevelRidesOnEveryEventAndReadyProvidersGetItAtOnce) {
  hub.Init();
  hub.lastOpenedMenuName = "shop";
  hub.lastModeNameStarted = "main";
  hub.lastLevelStarted = 3;
  hub.SendGamePlayEvent("start game");
  hub.SendGamePlayEvent("start game");

  auto events = Recording().Events("start game");
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1].parameters.at("menu"), AnalyticsValue(std::string("shop")));
  EXPECT_EQ(events[1].parameters.at("mode"), AnalyticsValue(std::string("main")));
  EXPECT_EQ(events[1].parameters.at("level"), AnalyticsValue(3));
  EXPECT_EQ(events[0].parameters.at("occurence"), AnalyticsValue(1));
  EXPECT_EQ(events[1].parameters.at("occurence"), AnalyticsValue(2));
  // The same event sent twice still gets two different ids, so the two can be told apart.
  EXPECT_NE(events[0].parameters.at("id"), events[1].parameters.at("id"));
}

// A key as the caller writes it, and the key under which the provider must find its value.
struct ReservedCase {
  std::string callerKey;
  std::string arrivesAs;
};

void PrintTo(const ReservedCase& c, std::ostream* os) { *os << c.callerKey << " -> " << c.arrivesAs; }

class ReservedKeyTest : public AnalyticsCenterTest, public ::testing::WithParamInterface<ReservedCase> {};

// The caller's value and the hub's own value must both arrive. A clash moves the caller's key
// under "custom" instead of overwriting either.
TEST_P(ReservedKeyTest, CallerKeyArrivesHarmonizedAndUnderCustomWhenReserved) {
  hub.Init();
  // Level and menu are set so that the hub really adds these keys and the clash can happen.
  hub.lastLevelStarted = 7;
  hub.lastOpenedMenuName = "home";
  hub.SendGamePlayEvent("e", 1, {{GetParam().callerKey, std::string("mine")}});

  const AnalyticsParameters p = Recording().Events("e").at(0).parameters;
  EXPECT_EQ(p.at(GetParam().arrivesAs), AnalyticsValue(std::string("mine")));
  EXPECT_EQ(p.at("level"), AnalyticsValue(7));
  EXPECT_EQ(p.at("menu"), AnalyticsValue(std::string("home")));
  EXPECT_EQ(p.at("occurence"), AnalyticsValue(1));
  EXPECT_TRUE(IsEventId(p.at("id")));
}

// Keys are harmonised before they are compared with the reserved ones: LEVEL becomes level, which
// is reserved, and so ends as "custom level". The last two keys are not reserved and only get
// spaces and lower case.
INSTANTIATE_TEST_SUITE_P(Keys, ReservedKeyTest,
                         ::testing::Values(ReservedCase{"level", "custom level"}, ReservedCase{"LEVEL", "custom level"},
                                           ReservedCase{"id", "custom id"}, ReservedCase{"Menu", "custom menu"},
                                           ReservedCase{"occurence", "custom occurence"},
                                           ReservedCase{"vantor_device_id", "vantor device id"},
                                           ReservedCase{"Death_Item", "death item"}));

TEST_F(AnalyticsCenterTest, OccurrenceCountersContinueAfterARestart) {
  hub.Init();
  hub.SendGamePlayEvent("open menu");
  hub.SendGamePlayEvent("open menu");
  // Closing the store and opening it again on the same folder means the count of 2 has to come
  // back from disk.
  engine::PreferenceStore::Close();  // the app ends
  engine::PreferenceStore::Open(dataFolder.path());

  AnalyticsCenter next;
  next.Init();
  // Another spelling of the same event must continue the same counter, giving 3 and not 1.
  next.SendGamePlayEvent("Open_Menu");
  EXPECT_EQ(Provider(next, "Recording").Events("open menu").at(0).parameters.at("occurence"), AnalyticsValue(3));
}

// One provider that is not ready must neither delay the others nor lose calls meant for it.
TEST_F(AnalyticsCenterTest, ProviderThatIsNeverReadyHoldsOnlyItsOwnCalls) {
  hub.Init();
  // The values 0, 1 and 2 mark the order of sending, which is checked on arrival.
  for (int i = 0; i < 3; ++i) hub.SendGamePlayEvent("tick", static_cast<float>(i));
  hub.SetUserProperty("level reached", 4);
  // Twenty steps of 0.05 s make one second, enough for several of the 200 ms checks.
  for (int i = 0; i < 20; ++i) Advance(0.05);

  RecordingProvider& late = Provider(hub, "Late");
  EXPECT_EQ(Recording().Events("tick").size(), 3u);
  EXPECT_TRUE(late.received.empty());
  EXPECT_EQ(hub.WaitingCount(), 5u) << "the staff property, three events and a property";

  late.ready = true;
  Advance(0.05);
  ASSERT_EQ(late.received.size(), 5u);
  // Calls are released in the order they were made, with events and properties in one queue: the
  // staff property from Init, three ticks, then the level.
  EXPECT_EQ(late.received[0].key, "is Vantorer");
  EXPECT_EQ(late.received[1].value, 0);
  EXPECT_EQ(late.received[3].value, 2);
  EXPECT_EQ(late.received[4].key, "level reached");
  EXPECT_EQ(hub.WaitingCount(), 0u);
}

TEST_F(AnalyticsCenterTest, EachProviderGetsItsOwnCopyOfTheParameters) {
  hub.Init();
  // Setting the flag is enough: the event is read back below without a frame in between.
  Provider(hub, "Late").ready = true;
  hub.SendGamePlayEvent("e", 1, {{"a", 1}});
  auto first = Recording().Events("e").at(0).parameters;
  auto second = Provider(hub, "Late").Events("e").at(0).parameters;
  EXPECT_EQ(first, second);
}

// An empty provider list is not an error. The event is counted and two separate warnings are
// logged, but no provider sees it.
TEST_F(AnalyticsCenterTest, EventWithoutProvidersIsCountedAndSentNowhereWithBothWarnings) {
  hub.Init();
  hub.SendEvent("lonely", {}, 1, {});
  EXPECT_EQ(CountLog(LogLevel::Warning,
                     "[analytics]: No providers defined for event with key 'lonely', not sending anything!"),
            1);
  EXPECT_EQ(CountLog(LogLevel::Warning, "[shell]: Event lonely couldn't be sent because no provider was given."), 1);
  EXPECT_EQ(engine::PreferenceStore::GetInt("event_occurence_lonely"), 1);
  EXPECT_TRUE(Recording().Events("lonely").empty());

  hub.SendEvent("named", {"Nobody", "Recording"}, 1, {});  // unknown names are skipped
  EXPECT_EQ(Recording().Events("named").size(), 1u);
}

// The hub adds id and occurence to each event, and level once one has started. With a limit of 64
// this leaves the caller 64 - 2 = 62 parameters, or 64 - 3 = 61 with a level.
TEST_F(AnalyticsCenterTest, ParametersThatDoNotFitWithTheHubsKeysAreRefusedBeforeAnythingIsCounted) {
  hub.Init();
  struct Case {
    const char* context;
    int level;  // -1: no level started
    size_t most;  // the most parameters the caller may give
  };
  for (const Case& c : std::vector<Case>{{"none", -1, 62}, {"a level started", 3, 61}}) {
    SCOPED_TRACE(c.context);
    // The accepted event of the previous case has raised this counter, so it is cleared before
    // checking that refused events leave it absent.
    engine::PreferenceStore::DeleteKey("event_occurence_big");
    hub.lastLevelStarted = c.level;
    // 65 is too many by itself, while one over the caller's share is too many only when the hub's
    // keys are added. Both must be refused.
    for (size_t given : {size_t{65}, c.most + 1}) {
      AnalyticsParameters many;
      for (size_t i = 0; i < given; ++i) many["p" + std::to_string(i)] = static_cast<int32_t>(i);
      EXPECT_THROW(hub.SendGamePlayEvent("big", 1, many), std::invalid_argument) << given;
    }
    // The size is checked before counting, so a refused event leaves no trace in the store.
    EXPECT_FALSE(engine::PreferenceStore::HasKey("event_occurence_big"));
    AnalyticsParameters fit;
    for (size_t i = 0; i < c.most; ++i) fit["p" + std::to_string(i)] = static_cast<int32_t>(i);
    hub.SendGamePlayEvent("big", 1, fit);  // and the key array is free again
    // Looks at the newest event, since the one from the first case is still in the list.
    EXPECT_EQ(Recording().Events("big").back().parameters.size(), AnalyticsCenter::MAX_PARAMETERS);
  }
}

// Looks for the key both as written and in lower case, so it cannot slip through under either
// name.
TEST_F(AnalyticsCenterTest, ParameterWithAnAbsentValueIsDropped) {
  hub.Init();
  hub.SendGamePlayEvent("e", 1, {{"Gone", AnalyticsValue{}}, {"kept", true}});
  const AnalyticsParameters p = Recording().Events("e").at(0).parameters;
  EXPECT_EQ(p.count("gone") + p.count("Gone"), 0u);
  EXPECT_EQ(p.at("kept"), AnalyticsValue(true));
}

// Purchases take no provider list: even Quiet, which gets no gameplay events, receives them. An id
// is made up only when the caller gives none.
TEST_F(AnalyticsCenterTest, PurchaseGoesToEveryConfiguredProviderWithAnIdWhenNoneIsGiven) {
  hub.Init();
  hub.SendTransaction("coins_100", "USD", 3, 1.5);
  hub.SendTransaction("coins_100", "USD", 1, 1.5, "given");
  for (const char* name : {"Recording", "Quiet"}) {
    const auto received = Provider(hub, name).Calls("transaction");
    ASSERT_EQ(received.size(), 2u) << name;
    EXPECT_TRUE(IsEventId(received[0].parameters.at("transactionId")));
    EXPECT_EQ(received[1].parameters.at("transactionId"), AnalyticsValue(std::string("given")));
    EXPECT_EQ(received[0].parameters.count("occurence"), 0u) << "purchases are not normalised";
  }
  EXPECT_TRUE(Provider(hub, "Orphan").Calls("transaction").empty()) << "no configuration, so not configured";
}

// Without a list a property goes to the gameplay providers. Quiet is not one of them, so the only
// thing it receives is the property that names it.
TEST_F(AnalyticsCenterTest, UserPropertyWithoutProvidersGoesToGameplayWithAWarning) {
  hub.Init();
  hub.SetUserProperty("idfa consent", "Authorized");
  hub.SetUserProperty("score", 2.5f, {"Quiet"});
  EXPECT_EQ(CountLog(LogLevel::Warning,
                     "[analytics]: UserProperty idfa consent:Authorized was set to an empty list of providers. It has "
                     "been sent to gameplay providers by default."),
            1);
  const auto consent = Recording().Calls("property", "idfa consent");
  ASSERT_EQ(consent.size(), 1u);
  EXPECT_EQ(consent[0].parameters.at("value"), AnalyticsValue(std::string("Authorized")));
  ASSERT_EQ(Provider(hub, "Quiet").received.size(), 1u) << "not gameplay: no staff property either";
  EXPECT_EQ(Provider(hub, "Quiet").received[0].parameters.at("value"), AnalyticsValue(2.5f));
  // Init reports the staff flag as a property, and the value must match what the checker says for
  // an empty id.
  EXPECT_EQ(Recording().Calls("property", "is Vantorer").at(0).parameters.at("value"),
            AnalyticsValue(VantorerChecker::IsVantorer("")));
}

TEST_F(AnalyticsCenterTest, InitGivesConsentAndConfigurationOnlyToConfiguredProviders) {
  hub.Init();
  EXPECT_TRUE(Recording().consent);
  EXPECT_EQ(Recording().inits, 1);
  EXPECT_EQ(Provider(hub, "Late").Configuration()->Name(), "Late");
  EXPECT_FALSE(Provider(hub, "Orphan").consent);
  EXPECT_EQ(Provider(hub, "Orphan").inits, 0);

  // Reset undoes Init: the providers are gone and the level is back to -1, which means none has
  // started.
  hub.Reset();
  EXPECT_FALSE(hub.IsInit());
  EXPECT_TRUE(hub.GetProviders().empty());
  EXPECT_EQ(hub.lastLevelStarted, -1);
}

// Recording is ready, so its callback runs during registration and gives 1. Late only stores its
// callback, and each flush runs it once: 1 + 10 + 10 = 21.
TEST_F(AnalyticsCenterTest, InitCallbacksRunWhenTheProviderIsReadyAndUnknownNamesAreWarned) {
  hub.Init();
  int calls = 0;
  hub.RegisterProvidersInitCallBack("Recording", [&] { ++calls; });
  hub.RegisterProvidersInitCallBack("Late", [&] { calls += 10; });
  EXPECT_EQ(calls, 1);
  Provider(hub, "Late").FlushInitCallBacks();
  Provider(hub, "Late").FlushInitCallBacks();  // the list stays
  EXPECT_EQ(calls, 21);
  hub.RegisterProvidersInitCallBack("Nobody", [&] { ++calls; });
  EXPECT_EQ(CountLog(LogLevel::Warning, "The provider 'Nobody' you registered a CallBack for can't be found"), 1);
}

TEST_F(AnalyticsCenterTest, ProviderListsFollowTheConfiguration) {
  const auto gameplay = AnalyticsCenter::GetGamePlayProviders();
  // The argument names a provider to leave out. One that is not in the list changes nothing, while
  // Recording, which is, shortens it by one.
  EXPECT_EQ(AnalyticsCenter::GetGamePlayProviders("Amplitude"), gameplay);
  EXPECT_NE(std::find(gameplay.begin(), gameplay.end(), "Recording"), gameplay.end());
  auto withoutRecording = AnalyticsCenter::GetGamePlayProviders("Recording");
  EXPECT_EQ(withoutRecording.size(), gameplay.size() - 1);
  const auto all = AnalyticsCenter::GetAllProviders();
  EXPECT_TRUE(std::is_sorted(all.begin(), all.end()));
  EXPECT_NE(std::find(all.begin(), all.end(), "Quiet"), all.end());
  // Use for user acquisition is configured apart from gameplay, so Late can be missing from this
  // list.
  const auto ua = AnalyticsCenter::GetUAProviders();
  EXPECT_NE(std::find(ua.begin(), ua.end(), "Recording"), ua.end());
  EXPECT_EQ(std::find(ua.begin(), ua.end(), "Late"), ua.end());
}

TEST(AnalyticsCenterHarmonizeTest, LowerCasesAndSpacesOnlyTextWithAnUnderscoreOrACapital) {
  // No value means that the text needed no change, so the caller can go on using its own string.
  // Digits, spaces and hyphens do not trigger a change.
  const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
      {"abc", std::nullopt},    {"_", " "}, {"Level_Complete", "level complete"}, {"start game", std::nullopt},
      {"boss-1", std::nullopt},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(AnalyticsCenter::HarmonizeString(text), expected) << text;
}

// Providers are looked up by name, so two classes with the same name would be ambiguous and
// discovery throws.
TEST(AnalyticsCenterDiscoveryTest, TwoProviderClassesWithOneNameAreAnError) {
  RegisterTestProviders();
  engine::TypeInfo first, second, abstract;
  first.fullName = "Sdk.Tests.A";
  first.factory = [] { return std::make_unique<RecordingProvider>(); };
  second.fullName = "Sdk.Tests.B";
  // Sharing the factory gives both types the same provider name although their full names differ.
  second.factory = first.factory;
  abstract.fullName = "Sdk.Tests.Abstract";
  // The type without a factory cannot be created and is skipped without an error.
  EXPECT_EQ(AnalyticsCenter::GetProvidersInstances({&first, &abstract}).size(), 1u);
  EXPECT_THROW(AnalyticsCenter::GetProvidersInstances({&first, &second}), std::logic_error);
}

// The file lists only two classes. Setup must keep their values, add an entry for each remaining
// class and sort the result by name.
TEST(AnalyticsProviderConfigTest, DesignerValuesWinAndEveryClassHasOneSortedEntry) {
  RegisterTestProviders();
  auto config = AnalyticsProviderConfig::FromJson(platform::Json::parse(R"({"configurations": [
        {"type": "Sdk.Analytics.AdjustAnalyticsConfig", "useForUA": true, "AdjustAppTokenAndroid": "tok"},
        {"type": "Sdk.Analytics.FacebookAnalyticsConfig", "useForGamePlay": false}]})"),
                                                  "test.json");
  config->SetupConfiguration();
  std::vector<std::string> names;
  for (const auto& c : config->configurations) names.push_back(c->Name());
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  for (const char* name : {"Adjust", "Facebook", "Firebase", "GameAnalytics", "GoogleQuantiflow", "Tenjin", "WebGL",
                           "EditorAnalytics", "Recording"}) {
    EXPECT_EQ(std::count(names.begin(), names.end(), name), 1) << name;
  }
  // Dereferences the search result directly, so it may be called only with a name that is in the
  // list; the loop above checks those used below.
  auto byName = [&](const std::string& name) {
    return *std::find_if(config->configurations.begin(), config->configurations.end(),
                         [&](const auto& c) { return c->Name() == name; });
  };
  EXPECT_TRUE(byName("Adjust")->UseForUA());
  EXPECT_FALSE(byName("Facebook")->UseForGamePlay());
  EXPECT_EQ(byName("Facebook")->LinkToMenu(), "Facebook/Edit Settings");
  EXPECT_TRUE(byName("GoogleQuantiflow")->UseForGamePlay() && byName("GoogleQuantiflow")->UseForUA());
}

// A loading error has to say which file and which member is wrong, so that the entry can be found
// without a debugger.
TEST(AnalyticsProviderConfigTest, BadEntriesNameTheFileAndTheMember) {
  RegisterTestProviders();
  // A wrong or absent type is reported at the entry, such as $.configurations[0]. A member with a
  // value of the wrong kind, like the number 3 for a flag, is reported at the member itself.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"({"configurations": {}})", "$.configurations"},
      {R"({"configurations": [{"type": "Sdk.Analytics.AnalyticsCenter"}]})", "$.configurations[0]"},
      {R"({"configurations": [{"useForUA": true}]})", "$.configurations[0]"},
      {R"({"configurations": [{"type": "Sdk.Analytics.AdjustAnalyticsConfig", "useForUA": 3}]})",
       "$.configurations[0].useForUA"},
  };
  for (const auto& [text, path] : cases) {
    try {
      // The JSON is already parsed here; the file name is passed so that it can appear in the
      // error text.
      AnalyticsProviderConfig::FromJson(platform::Json::parse(text), "bad.json");
      ADD_FAILURE() << text;
    } catch (const engine::LoadError& e) {
      EXPECT_NE(std::string(e.what()).find("bad.json"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
  }
}

}  // namespace
