/*
 * Checks how the advertising-identifier service settles the user's consent at launch, by answering
 * or withholding the platform's reply and then reading the cache, the services manager and a
 * recording provider. A test prepares cache entries and the platform's answer first, because
 * Launch starts the services that read them. Answered then waits for the platform and steps
 * frames, so the results can be compared. Holding the answers shows which paths finish without the
 * platform.
 */
#include <gtest/gtest.h>

#include <chrono>

#include <optional>
#include <ostream>
#include <string>

#include "AnalyticsTestProviders.h"
#include "platform/android/AdvertisingIdClient.h"
#include "sdk/analytics/AnalyticsCenter.h"
#include "sdk/analytics/IdfaAndroidBridge.h"
#include "sdk/analytics/IdfaManager.h"
#include "sdk/data/DataCache.h"
#include "sdk/services/MainThreadExecutor.h"
#include "sdk/services/SteadyClock.h"
#include "support/EngineTest.h"

using namespace sdk;
using namespace analytics_testing;
using platform::AdvertisingIdClient;

namespace {

AnalyticsValue Text(const std::string& text) { return AnalyticsValue(text); }

// The two services as this game lists them, over the test providers.
class IdfaManagerTest : public testing_support::EngineTest {
 protected:
  // The providers are registered and narrowed to the test ones before Launch can start a service.
  // The destructor turns stderr back on, since that switch outlives the fixture.
  IdfaManagerTest() {
    engine::Debug::SetStderrEnabled(false);
    RegisterTestProviders();
    UseTestProvidersOnly();
    MainThreadExecutor::initMainThread(true);
  }
  ~IdfaManagerTest() override { engine::Debug::SetStderrEnabled(true); }

  ServicesManager& Launch() { return StartServices(scene(), {"Sdk.Analytics.IdfaManager", "Sdk.Analytics.AnalyticsCenter"}); }
  // Lets the platform's answer reach the main thread and the hub's waits pass.
  void Answered() {
    // The wait comes first: frames stepped before the platform has answered would have nothing to
    // deliver.
    AdvertisingIdClient::WaitForAnswers();
    Step(20);
  }
  // Dereferences the running service, so it may be called only after Launch.
  static RecordingProvider& Recording() { return Provider(*AnalyticsCenter::Service(), "Recording"); }
  // An absent key gives nullopt, which keeps "nothing stored" apart from a stored 0, the value
  // expected for NotDetermined.
  static std::optional<int> StoredConsent() {
    if (!DataCache::HasDataKey(IdfaManager::CONSENT_KEY)) return std::nullopt;
    return DataCache::GetValue(IdfaManager::CONSENT_KEY, platform::JsonNode()).AsInt();
  }
  // The fallback "none" tells a missing entry from an identifier that was stored as an empty
  // string.
  static std::string StoredIdentifier() {
    return DataCache::GetValue(IdfaAndroidBridge::CONSENT_CACHE_KEY, platform::JsonNode("none")).AsString();
  }
  // An argument of nullopt leaves its key absent, so a test can set up one entry without the
  // other. Call it before Launch.
  static void Store(const std::optional<std::string>& identifier, std::optional<int> consent) {
    if (identifier) {
      DataCache::CacheValue(IdfaAndroidBridge::CONSENT_CACHE_KEY, platform::JsonNode(*identifier), -1,
                            TIME_UNIT::Milliseconds, false);
    }
    if (consent) {
      DataCache::CacheValue(IdfaManager::CONSENT_KEY, platform::JsonNode(*consent), -1, TIME_UNIT::Milliseconds,
                            false);
    }
  }
};

// One platform answer with its two expected forms: the consent text sent to analytics and the
// number kept in the cache.
struct AnswerCase {
  const char* name;
  std::optional<AdvertisingIdClient::Info> answer;  // none: the desktop's own
  const char* consent;
  int stored;
};

void PrintTo(const AnswerCase& c, std::ostream* out) { *out << c.name << " -> " << c.consent; }

class FirstLaunchTest : public IdfaManagerTest, public testing::WithParamInterface<AnswerCase> {};

TEST_P(FirstLaunchTest, AnswerIsStoredAndReportedAndTheServiceCompletes) {
  // Set before Launch, because starting the service is what asks the platform.
  if (GetParam().answer) AdvertisingIdClient::SetAnswer(*GetParam().answer);
  ServicesManager& manager = Launch();
  EXPECT_FALSE(manager.IsInitialized()) << "waiting for the platform's answer";
  Answered();

  EXPECT_TRUE(manager.IsInitialized());
  EXPECT_EQ(StoredConsent(), GetParam().stored);
  // Limited tracking still expects "ad-1" here: a denied consent does not blank the identifier.
  const std::string identifier = GetParam().answer ? GetParam().answer->id : "";
  EXPECT_EQ(StoredIdentifier(), identifier);
  EXPECT_EQ(manager.GetService<IdfaManager>()->GetIdfa(), identifier);
  const auto responses = Recording().Events("idfa consent response");
  // Fatal on a wrong count, because the next line indexes the first element.
  ASSERT_EQ(responses.size(), 1u);
  EXPECT_EQ(responses[0].parameters.at("consent"), Text(GetParam().consent));
  EXPECT_EQ(Recording().Calls("property", "idfa consent").at(0).parameters.at("value"), Text(GetParam().consent));
  // The property reaches the recording provider and this warning is still logged, once. For the
  // first case the text begins "UserProperty idfa consent:Authorized".
  EXPECT_EQ(CountLog(engine::LogLevel::Warning, "UserProperty idfa consent:" + std::string(GetParam().consent) +
                                                    " was set to an empty list of providers."),
            1);
  EXPECT_TRUE(Recording().Events("idfa consent skipped").empty());
}

// The flag decides between 3 (true) and 2 (false), but an error text overrides it: the third case
// has the flag true and still expects 0.
INSTANTIATE_TEST_SUITE_P(
    Answers, FirstLaunchTest,
    testing::Values(AnswerCase{"tracking allowed", AdvertisingIdClient::Info{"ad-1", true, ""}, "Authorized", 3},
                    AnswerCase{"tracking limited", AdvertisingIdClient::Info{"ad-1", false, ""}, "Denied", 2},
                    AnswerCase{"an error", AdvertisingIdClient::Info{"", true, "service missing"}, "NotDetermined", 0},
                    AnswerCase{"the desktop", std::nullopt, "NotDetermined", 0}));

TEST_F(IdfaManagerTest, StoredIdentifierWithoutStoredConsentIsSkippedAtOnce) {
  Store("ad-7", std::nullopt);
  AdvertisingIdClient::HoldAnswers();  // nothing may need the platform
  ServicesManager& manager = Launch();
  // Checked before a single frame is stepped, so the service has to finish within Launch itself.
  EXPECT_TRUE(manager.IsInitialized());
  // The event needs frames to pass through the hub to the provider.
  Step(20);
  const auto skipped = Recording().Events("idfa consent skipped");
  ASSERT_EQ(skipped.size(), 1u);
  EXPECT_EQ(skipped[0].parameters.at("consent"), Text("NotSubmitted"));
  EXPECT_EQ(manager.GetService<IdfaManager>()->GetIdfa(), "ad-7");
  EXPECT_FALSE(StoredConsent()) << "a skip stores no answer";
}

TEST_F(IdfaManagerTest, StoredConsentCompletesAtOnceWithoutReporting) {
  Store("ad-9", 3);
  // With the answers held, a launch that asked the platform could not complete here.
  AdvertisingIdClient::HoldAnswers();
  ServicesManager& manager = Launch();
  EXPECT_TRUE(manager.IsInitialized());
  Step(20);
  EXPECT_TRUE(Recording().Calls("event").empty());
  EXPECT_EQ(manager.GetService<IdfaManager>()->GetIdfa(), "ad-9");
  // The stored 3 lets the service finish, but it is not what GetUserConsent returns after such a
  // launch.
  EXPECT_EQ(manager.GetService<IdfaManager>()->GetUserConsent(), USER_CONSENT::NotSubmitted);
}

TEST_F(IdfaManagerTest, AnswerAfterTheTimeLimitIsStillStoredAndReported) {
  AdvertisingIdClient::SetAnswer({"ad-3", true, ""});
  AdvertisingIdClient::HoldAnswers();
  auto now = std::chrono::steady_clock::now();
  // The lambda reads the local by reference, so adding to it moves the services' clock while
  // frames run.
  SteadyClock::SetForTests([&now] { return now; });
  ServicesManager& manager = Launch();
  Step(60);
  EXPECT_FALSE(manager.IsInitialized()) << "game time alone does not end the wait";
  now += std::chrono::seconds(11);  // the time limit counts real time
  Step(60);
  EXPECT_TRUE(manager.IsInitialized()) << "the services manager moved on after 10 s";
  EXPECT_EQ(Recording().Calls("property", "is Vantorer").size(), 1u) << "the hub started and works";
  // Running out of time stores nothing; the key appears only once the real answer comes.
  EXPECT_FALSE(StoredConsent());

  // The late answer takes the same path as a timely one, although the manager has already stopped
  // waiting.
  AdvertisingIdClient::ReleaseAnswers();
  Answered();
  EXPECT_EQ(StoredConsent(), 3);
  EXPECT_EQ(StoredIdentifier(), "ad-3");
  EXPECT_EQ(Recording().Events("idfa consent response").at(0).parameters.at("consent"), Text("Authorized"));
}

TEST_F(IdfaManagerTest, ConsentIsAskedAgainOnlyWhenUndeterminedOrForced) {
  Store("ad-9", 3);
  IdfaManager& idfa = *Launch().GetService<IdfaManager>();
  std::optional<USER_CONSENT> answer;
  // The callback runs inside this call, so the result is checked without stepping a frame.
  idfa.AskUserConsentIfNeeded([&](USER_CONSENT consent) { answer = consent; }, false);
  EXPECT_EQ(answer, USER_CONSENT::NotSubmitted) << "the Android bridge's consent, answered at once";

  // Cleared so that the earlier result cannot stand in for a missing second callback.
  answer.reset();
  AdvertisingIdClient::SetAnswer({"ad-9", false, ""});
  idfa.AskUserConsentIfNeeded([&](USER_CONSENT consent) { answer = consent; }, true);
  Answered();
  EXPECT_EQ(answer, USER_CONSENT::Denied);
  // One event over the launch and both calls: only the forced one showed a request.
  EXPECT_EQ(Recording().Events("idfa consent show").size(), 1u);
}

}  // namespace
