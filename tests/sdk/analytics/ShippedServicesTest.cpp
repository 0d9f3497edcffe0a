// The services manager started from the settings assets this game ships.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "AnalyticsTestProviders.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "platform/android/AdvertisingIdClient.h"
#include "platform/thirdparty/facebook/FacebookDesktop.h"
#include "sdk/analytics/AnalyticsCenter.h"
#include "sdk/analytics/IdfaManager.h"
#include "sdk/analytics/VantorerChecker.h"
#include "sdk/services/MainThreadExecutor.h"
#include "sdk/services/ServicesManager.h"
#include "support/EngineTest.h"
#include "support/SdkCalls.h"

using namespace sdk;
using namespace analytics_testing;

namespace {

// Starts the real service list with platform answers held back, and watches what reaches each
// analytics SDK.
class ShippedServicesTest : public testing_support::EngineTest {
 protected:
  ShippedServicesTest() {
    engine::Debug::SetStderrEnabled(false);
    // Has to precede the start of the services, since the hub picks its providers then.
    RegisterTestProviders();  // the recording provider joins the shipped gameplay list
    ServicesManager::Register();
    MainThreadExecutor::initMainThread(true);
  }
  ~ShippedServicesTest() override { engine::Debug::SetStderrEnabled(true); }

  // Gives the calls made to the vendor SDKs, looked up by SDK and method name with their arguments
  // as JSON. In the test body a plain `sdk` means this member.
  testing_support::SdkCalls sdk;
};

TEST_F(ShippedServicesTest, BothServicesStartWithoutHoldingAFrameAndReportToTheProviders) {
  auto settings = engine::Resources::LoadAsset<ServicesManagerSettings>("Services/ServicesManagerSettings");
  ASSERT_NE(settings, nullptr);
  // Compared as an ordered list: the advertising id service stands ahead of the hub, which starts
  // after it.
  EXPECT_EQ(settings->servicesAssemblyNames,
            (std::vector<std::string>{"Sdk.Analytics.IdfaManager", "Sdk.Analytics.AnalyticsCenter"}));
  const std::vector<std::string> gameplay = AnalyticsCenter::GetGamePlayProviders();
  for (const char* name : {"Facebook", "GameAnalytics", "GoogleQuantiflow", "Recording"}) {
    EXPECT_NE(std::find(gameplay.begin(), gameplay.end(), name), gameplay.end()) << name;
  }
  EXPECT_EQ(std::find(gameplay.begin(), gameplay.end(), "Adjust"), gameplay.end());

  // Must come before the manager is added, as that already starts the id request.
  platform::AdvertisingIdClient::HoldAnswers();  // the phone takes its time
  auto manager = std::make_unique<ServicesManager>();
  manager->SetSettings(settings);
  auto& services = static_cast<ServicesManager&>(scene().CreateGameObject("Services").AddComponent(std::move(manager)));
  // Both services can be fetched although the manager is not initialised yet; existing and being
  // ready are separate states.
  ASSERT_NE(services.GetService<IdfaManager>(), nullptr);
  AnalyticsCenter* hub = services.GetService<AnalyticsCenter>();
  ASSERT_NE(hub, nullptr);
  // Thirty steps must give exactly thirty more frames. With the answer still withheld, the manager
  // has to remain uninitialised throughout.
  const int64_t firstFrame = engine::Time::frameCount();
  Step(30);
  EXPECT_EQ(engine::Time::frameCount(), firstFrame + 30) << "frames go on while the advertising id is read";
  EXPECT_FALSE(services.IsInitialized());

  platform::AdvertisingIdClient::ReleaseAnswers();
  // Waits until the answer has really been delivered; the following frame could otherwise run too
  // early and the result would depend on timing.
  platform::AdvertisingIdClient::WaitForAnswers();
  Step();  // the answer is handled, so the hub starts and with it Facebook's initialisation
  // Facebook's start also finishes outside the frame loop, so it is awaited before the last frames
  // carry the start to its end.
  platform::FacebookDesktop::WaitForInit();
  Step(30);
  EXPECT_TRUE(services.IsInitialized());
  EXPECT_TRUE(hub->IsInit());

  RecordingProvider& recording = Provider(*hub, "Recording");
  const auto staff = recording.Calls("property", "is Vantorer");
  ASSERT_EQ(staff.size(), 1u);
  // The expected value is asked from VantorerChecker instead of being written as true or false, so
  // the check does not depend on how the test machine counts as installed.
  EXPECT_EQ(staff[0].parameters.at("value"), AnalyticsValue(VantorerChecker::IsVantorer("")));
  const auto consent = recording.Events("idfa consent response");
  ASSERT_EQ(consent.size(), 1u);
  EXPECT_EQ(consent[0].parameters.at("consent"), AnalyticsValue(std::string("NotDetermined")))
      << "the desktop has no advertising identifier";

  // Exactly one call each: the consent event was neither lost while Facebook was still starting
  // nor sent again afterwards.
  ASSERT_EQ(sdk.Calls("facebook", "LogAppEvent").size(), 1u);
  EXPECT_EQ(sdk.Calls("facebook", "LogAppEvent")[0]["args"]["name"], "idfa consent response");
  EXPECT_EQ(sdk.Calls("facebook", "LogAppEvent")[0]["args"]["parameters"]["consent"], "NotDetermined");
  ASSERT_EQ(sdk.Calls("gameanalytics", "NewDesignEvent").size(), 1u);
  EXPECT_EQ(sdk.Calls("gameanalytics", "NewDesignEvent")[0]["args"]["eventId"], "idfa consent response");
  // Agrees with the list checked at the top, where Adjust is not a gameplay provider.
  EXPECT_TRUE(sdk.Calls("adjust", "TrackEvent").empty());
}

}  // namespace
