// The Adjust, Facebook and GameAnalytics adapters behind the hub, checked
// through what their SDKs' desktop stand-ins record (FOOTBALL_SDK_CALLS).
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "AnalyticsTestProviders.h"
#include "engine/core/GameObject.h"
#include "platform/thirdparty/facebook/FacebookDesktop.h"
#include "sdk/analytics/AdjustAnalyticsConfig.h"
#include "sdk/analytics/AdjustProvider.h"
#include "sdk/analytics/AnalyticsCenter.h"
#include "sdk/analytics/AnalyticsProviderConfig.h"
#include "sdk/analytics/QuantiflowClient.h"
#include "sdk/analytics/ReadinessPoller.h"
#include "sdk/services/MainThreadExecutor.h"
#include "support/EngineTest.h"
#include "support/SdkCalls.h"

using namespace sdk;
using namespace analytics_testing;
using platform::Json;

namespace {

// The three outside providers on the gameplay list, with Adjust's tokens.
void UseOutsideProviders() {
  // Adjust is switched on with its tokens, and the game's own client and the test providers are
  // switched off. Facebook and GameAnalytics have no entry here, yet they still take part, as the
  // tests below show.
  auto config = AnalyticsProviderConfig::FromJson(Json::parse(R"({"configurations": [
        {"type": "Sdk.Analytics.AdjustAnalyticsConfig", "useForGamePlay": true, "ForProduction": true,
         "AdjustAppTokenAndroid": "app-token", "AdjustIAPEventTokenAndroid": "iap-token"},
        {"type": "Sdk.Analytics.GoogleQuantiflowConfig", "useForGamePlay": false, "useForUA": false},
        {"type": "Sdk.Tests.RecordingConfig", "useForGamePlay": false, "useForUA": false},
        {"type": "Sdk.Tests.LateConfig", "useForGamePlay": false}]})"),
                                                  "outside providers");
  config->SetupConfiguration();
  AnalyticsProviderConfig::SetInstance(config);
}

// Keeps the order of the calls, so comparing the result checks their sequence as well as their
// number.
std::vector<std::string> CallNames(const std::vector<Json>& calls) {
  std::vector<std::string> names;
  for (const Json& call : calls) names.push_back(call["call"]);
  return names;
}

class ProviderAdaptersTest : public testing_support::EngineTest {
 protected:
  ProviderAdaptersTest() {
    engine::Debug::SetStderrEnabled(false);
    RegisterTestProviders();
    UseOutsideProviders();
    MainThreadExecutor::initMainThread(true);
    ReadinessPoller::SetClock([this] { return now; });
  }
  ~ProviderAdaptersTest() override { engine::Debug::SetStderrEnabled(true); }

  // Starts the hub and lets Facebook's initialisation come back.
  void Start() {
    // Facebook finishes its initialisation outside the frame loop. The wait makes sure it is done,
    // and the frame that follows lets the hub notice it.
    hub.Init();
    platform::FacebookDesktop::WaitForInit();
    Advance(0.05);
  }
  // The clock moves before the frame runs, so the poller sees the new time within that same frame.
  void Advance(double seconds) {
    now += seconds;
    Step();
  }

  testing_support::SdkCalls sdk;
  double now = 0;
  // Built before the fixture's constructor body registers providers and sets the configuration, so
  // these have to be picked up by Init(), which Start() calls, and not by the hub's constructor.
  AnalyticsCenter hub;
};

// Checks the start-up calls of each SDK, their order and Adjust's arguments. For Adjust the order
// matters: the session parameter with the user id is added before Start, so it is in place when
// the SDK begins.
TEST_F(ProviderAdaptersTest, InitStartsEachSdkTheWayItsAdapterSays) {
  QuantiflowClient::RetrieveCommonDataStore();  // the own client's install identity exists
  // The adapter joins the user id and a "|", so an id "abc" would be sent as "abc|".
  const std::string userId = QuantiflowClient::GetUserId().value() + "|";
  Start();

  EXPECT_EQ(CallNames(sdk.Calls("adjust")),
            (std::vector<std::string>{"AddComponent", "AddSessionCallbackParameter", "Start"}));
  EXPECT_EQ(sdk.Calls("adjust", "AddComponent").at(0)["args"], (Json{{"object", "Adjust"}, {"startManually", true}}));
  EXPECT_EQ(sdk.Calls("adjust", "AddSessionCallbackParameter").at(0)["args"],
            (Json{{"key", "user_id_concat"}, {"value", userId}}));
  EXPECT_EQ(sdk.Calls("adjust", "Start").at(0)["args"],
            (Json{{"appToken", "app-token"},
                  {"environment", "production"},
                  {"allowSuppressLogLevel", false},
                  {"logLevel", "error"},
                  {"sendInBackground", true},
                  {"eventBufferingEnabled", true},
                  {"launchDeferredDeeplink", true}}));
  EXPECT_EQ(CountLog(engine::LogLevel::Log, "[Adjust] Set User Id to: " + userId), 1);
  EXPECT_EQ(CallNames(sdk.Calls("gameanalytics")), (std::vector<std::string>{"AddComponents", "Initialize"}));
  EXPECT_EQ(CallNames(sdk.Calls("facebook")), (std::vector<std::string>{"Init", "ActivateApp"}));
  // The SDK objects must be marked persistent, so that they outlive the scene they were created
  // in.
  for (const char* object : {"Adjust", "GameAnalytics"}) {
    engine::GameObject* found = scene().Find(object);
    ASSERT_NE(found, nullptr) << object;
    EXPECT_TRUE(found->isPersistent()) << object;
  }
  for (const char* name : {"Adjust", "Facebook", "GameAnalytics"}) EXPECT_TRUE(hub.GetProviders().at(name)->IsReady());

  // Without the own client's user id the text is the separator alone.
  QuantiflowClient::ResetForTests();
  // Inits a second adapter directly, outside the hub, so its parameter is the second recorded
  // call, at index 1.
  AdjustProvider().Init(std::make_shared<AdjustAnalyticsConfig>());
  EXPECT_EQ(sdk.Calls("adjust", "AddSessionCallbackParameter").at(1)["args"]["value"], "|");
}

TEST_F(ProviderAdaptersTest, GameplayEventsReachFacebookAndGameAnalyticsButNotAdjustAndNoUserProperty) {
  Start();
  // Names are put in lower case and underscores become spaces on the way: "Level_Up" arrives as
  // "level up" and the key "Score" as "score".
  hub.SendGamePlayEvent("Level_Up", 2, {{"Score", 5}});
  Advance(0.05);

  const Json facebook = sdk.Calls("facebook", "LogAppEvent").at(0)["args"];
  EXPECT_EQ(facebook["name"], "level up");
  EXPECT_EQ(facebook["valueToSum"], 2.0);
  EXPECT_EQ(facebook["parameters"]["score"], 5);
  // This parameter and the id below were not passed in by the test; they are added on the way. The
  // id is checked just for being text, as its value is not known here.
  EXPECT_EQ(facebook["parameters"]["occurence"], 1);
  EXPECT_TRUE(facebook["parameters"]["id"].is_string());
  // GameAnalytics gets the name and the value, without the event's parameters.
  EXPECT_EQ(sdk.Calls("gameanalytics", "NewDesignEvent").at(0)["args"], (Json{{"eventId", "level up"}, {"value", 2.0}}));
  // The three calls are those made at start-up, so the gameplay event added none.
  EXPECT_EQ(CallNames(sdk.Calls("adjust")).size(), 3u) << "Adjust gets sessions and purchases only";
  // "is Vantorer" went to all three; none of them forwards user properties.
  for (const char* name : {"adjust", "facebook", "gameanalytics"}) {
    EXPECT_EQ(sdk.Text(name).find("Vantorer"), std::string::npos) << name;
  }
}

// One purchase and the amounts it must turn into. Adjust is given the total, quantity times unit
// price, while GameAnalytics is given the price of one unit in hundredths.
struct PurchaseCase {
  int quantity;
  double unitPrice;
  double adjustRevenue;
  const char* unitPriceText;  // null: not checked
  int gameAnalyticsAmount;  // hundredths, cut
};

void PrintTo(const PurchaseCase& c, std::ostream* out) {
  *out << c.quantity << " x " << c.unitPrice << " -> Adjust " << c.adjustRevenue << ", GameAnalytics "
       << c.gameAnalyticsAmount;
}

class PurchaseTest : public ProviderAdaptersTest, public testing::WithParamInterface<PurchaseCase> {};

// Sends one transaction through the hub and checks how each adapter passes it on: Adjust as an
// event with callback parameters, GameAnalytics as a Google Play business event, Facebook as a
// purchase.
TEST_P(PurchaseTest, EachSdkGetsThePurchaseInItsOwnArithmetic) {
  Start();
  const PurchaseCase& c = GetParam();
  hub.SendTransaction("coins_100", "USD", c.quantity, c.unitPrice, "t-1", "receipt-1", "signature-1", "info-1");
  Advance(0.05);

  const Json adjust = sdk.Calls("adjust", "TrackEvent").at(0)["args"];
  EXPECT_EQ(adjust["eventToken"], "iap-token");
  EXPECT_DOUBLE_EQ(adjust["revenue"].get<double>(), c.adjustRevenue);
  EXPECT_EQ(adjust["currency"], "USD");
  EXPECT_EQ(adjust["transactionId"], "t-1");
  std::map<std::string, std::string> parameters{
      {"product_id", "coins_100"}, {"quantity", std::to_string(c.quantity)}, {"other_infos", "info-1"}};
  if (c.unitPriceText) parameters["unit_price"] = c.unitPriceText;
  // Works on a copy, so that the unit price can be taken out for the case whose text is not
  // checked while the other parameters are still compared exactly.
  Json received = adjust["callbackParameters"];
  if (!c.unitPriceText) received.erase("unit_price");
  EXPECT_EQ(received, Json(parameters));
  EXPECT_EQ(sdk.Calls("gameanalytics", "NewBusinessEventGooglePlay").at(0)["args"],
            (Json{{"currency", "USD"},
                  {"amount", c.gameAnalyticsAmount},
                  {"itemType", "IAP"},
                  {"itemId", "coins_100"},
                  {"cartType", ""},
                  {"receipt", "receipt-1"},
                  {"signature", "signature-1"}}));
  const Json facebook = sdk.Calls("facebook", "LogPurchase").at(0)["args"];
  // Facebook's amount is the unit price, not multiplied: 3 at 1.5 is logged as 1.5, with the
  // quantity in the parameters.
  EXPECT_EQ(facebook["amount"], c.unitPrice);
  EXPECT_EQ(facebook["currency"], "USD");
  EXPECT_EQ(facebook["parameters"], (Json{{"productId", "coins_100"},
                                          {"quantity", c.quantity},
                                          {"unitPrice", c.unitPrice},
                                          {"transactionId", "t-1"},
                                          {"receipt", "receipt-1"},
                                          {"signature", "signature-1"},
                                          {"otherInfos", "info-1"}}));
}

// 3 x 1.5 gives Adjust 4.5 and GameAnalytics 150. 2.999 is 299.9 hundredths and is cut to 299, not
// rounded to 300. 3e7 would be 3,000,000,000 hundredths, more than an int holds, so the amount
// stops at 2147483647.
INSTANTIATE_TEST_SUITE_P(Prices, PurchaseTest,
                         testing::Values(PurchaseCase{3, 1.5, 4.5, "1.5", 150}, PurchaseCase{1, 2.999, 2.999, "2.999", 299},
                                         PurchaseCase{2, 3e7, 6e7, nullptr, 2147483647}));

// A null configuration must not crash the adapter: Init() logs one warning and makes no SDK call.
// The adapter stays not ready, and a purchase sent to it afterwards is dropped.
TEST_F(ProviderAdaptersTest, AnAdapterWithoutConfigurationWarnsAndStaysUninitialised) {
  RegisterTestProviders();
  AdjustProvider adjust;
  adjust.Init(nullptr);
  EXPECT_EQ(CountLog(engine::LogLevel::Warning, "No AnalyticsConfigTemplate attached to the Adjust provider."), 1);
  EXPECT_FALSE(adjust.IsReady());
  adjust.SendTransaction("p", "USD", 1, 1, "t", "", "", "");
  EXPECT_TRUE(sdk.Calls("adjust").empty());
}

}  // namespace
