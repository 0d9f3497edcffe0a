/*
 * Connects the analytics service to the Adjust SDK. Init checks the configuration, adds the SDK
 * component in manual mode, sets the session parameter, starts the SDK and then flushes the
 * waiting callbacks; this order matters. SendTransaction later turns a purchase into one Adjust
 * event, using the configuration that Init kept.
 */
#include "sdk/analytics/AdjustProvider.h"

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/StaticState.h"
#include "engine/core/TypeRegistry.h"
#include "platform/thirdparty/adjust/Adjust.h"
#include "sdk/analytics/AdjustAnalyticsConfig.h"
#include "sdk/analytics/DeviceIdentifierManager.h"
#include "sdk/analytics/QuantiflowClient.h"
#include "sdk/console/TextForm.h"

namespace sdk {
namespace {

// The stand-in SDK's state goes back to launch with the adapter's.
const bool g_resetRegistered = engine::StaticState::AddResetForTests(&platform::Adjust::Reset);

}  // namespace

void AdjustProvider::Register() {
  engine::TypeRegistry::Instance().Register<AdjustProvider, IAnalyticsProvider>("Sdk.Analytics.AdjustProvider");
}

bool AdjustProvider::IsReady() const { return platform::Adjust::IsEnabled(); }

void AdjustProvider::Init(std::shared_ptr<AnalyticsConfigTemplate> config) {
  // The cast gives null for a missing configuration and for one of another type. Both leave before
  // `configuration` is set, so SendTransaction finds no settings.
  auto settings = std::dynamic_pointer_cast<AdjustAnalyticsConfig>(config);
  if (!settings) {
    WarningAboutNullConfig();
    return;
  }
  configuration = config;

  const std::string objectName = "Adjust";
  // Without a current engine no scene object is made, but the SDK calls below still run.
  if (engine::Engine::HasCurrent()) {
    engine::Scene& scene = engine::Engine::Current().scene();
    scene.DontDestroyOnLoad(scene.CreateGameObject(objectName));
  }
  platform::Adjust::AddComponent(objectName, true);  // it must not start by itself

  platform::AdjustConfig adjustConfig;
  adjustConfig.appToken = settings->AdjustAppTokenAndroid;
  adjustConfig.environment =
      settings->ForProduction ? platform::AdjustEnvironment::Production : platform::AdjustEnvironment::Sandbox;
  adjustConfig.allowSuppressLogLevel = false;
  adjustConfig.logLevel = platform::AdjustLogLevel::Error;
  adjustConfig.sendInBackground = true;
  adjustConfig.eventBufferingEnabled = true;
  adjustConfig.launchDeferredDeeplink = true;

  // The separator stays even when a part is missing: "u1" and "d1" give "u1|d1", no device id
  // gives "u1|", and neither gives "|".
  std::string userId = QuantiflowClient::GetUserId().value_or("") + "|";
  if (DeviceIdentifierManager::CanUseDeviceIdentifier()) {
    const std::string deviceId = DeviceIdentifierManager::GetDeviceIdentifier().value_or("");
    // An empty id is reported but does not stop the start.
    if (deviceId.empty()) engine::Debug::LogError("Vantor device Id not found.");
    userId += deviceId;
  }
  engine::Debug::Log("[Adjust] Set User Id to: " + userId);
  // Must come before Start, because a session parameter counts from the next session on and would
  // otherwise miss the first.
  platform::Adjust::AddSessionCallbackParameter("user_id_concat", userId);

  platform::Adjust::Start(adjustConfig);
  // Comes after Start, so IsReady is already true when the callbacks are flushed.
  FlushInitCallBacks();
}

void AdjustProvider::SendTransaction(const std::string& productId, const std::string& currencyCode, int32_t quantity,
                                     double unitPrice, const std::string& transactionId, const std::string& /*receipt*/,
                                     const std::string& /*signature*/, const std::string& otherInfos) {
  auto settings = std::dynamic_pointer_cast<AdjustAnalyticsConfig>(configuration);
  if (!settings) return;  // never started, so nothing could be tracked
  platform::AdjustEvent event;
  event.eventToken = settings->AdjustIAPEventTokenAndroid;
  event.AddCallbackParameter("product_id", productId);
  event.AddCallbackParameter("quantity", ToText(quantity));
  event.AddCallbackParameter("unit_price", ToText(unitPrice));
  // Revenue is the total for the purchase: 3 items at 1.5 give 4.5. The single price travels
  // separately as "unit_price".
  event.SetRevenue(unitPrice * quantity, currencyCode);
  event.SetTransactionId(transactionId);
  event.AddCallbackParameter("other_infos", otherInfos);
  platform::Adjust::TrackEvent(event);
}

}  // namespace sdk
