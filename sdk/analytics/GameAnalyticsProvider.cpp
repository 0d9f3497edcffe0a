#include "sdk/analytics/GameAnalyticsProvider.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/StaticState.h"
#include "engine/core/TypeRegistry.h"
#include "platform/thirdparty/gameanalytics/GameAnalytics.h"

namespace sdk {
namespace {

const bool g_resetRegistered = engine::StaticState::AddResetForTests(&platform::GameAnalytics::Reset);

// Hundredths of the currency unit, cut toward zero (2.999 is 299). A price
// whose hundredths do not fit 32 bits is held at the nearest end rather than
// converted out of range; one that is not a number is 0.
int32_t Hundredths(double unitPrice) {
  const double scaled = unitPrice * 100;
  if (std::isnan(scaled)) return 0;
  return static_cast<int32_t>(std::clamp(scaled, double{INT32_MIN}, double{INT32_MAX}));
}

}  // namespace

void GameAnalyticsProvider::Register() {
  engine::TypeRegistry::Instance().Register<GameAnalyticsProvider, IAnalyticsProvider>(
      "Sdk.Analytics.GameAnalyticsProvider");
}

void GameAnalyticsProvider::Init(std::shared_ptr<AnalyticsConfigTemplate> config) {
  if (!config) {
    WarningAboutNullConfig();
    return;
  }
  configuration = std::move(config);
  const std::string objectName = "GameAnalytics";
  if (engine::Engine::HasCurrent()) {
    engine::Scene& scene = engine::Engine::Current().scene();
    scene.DontDestroyOnLoad(scene.CreateGameObject(objectName));
  }
  platform::GameAnalytics::AddComponents(objectName);
  platform::GameAnalytics::Initialize();
  FlushInitCallBacks();
}

void GameAnalyticsProvider::SendTransaction(const std::string& productId, const std::string& currencyCode,
                                            int32_t /*quantity*/, double unitPrice,
                                            const std::string& /*transactionId*/, const std::string& receipt,
                                            const std::string& signature, const std::string& /*otherInfos*/) {
  platform::GameAnalytics::NewBusinessEventGooglePlay(currencyCode, Hundredths(unitPrice), "IAP",
                                                      productId, "", receipt, signature);
}

void GameAnalyticsProvider::SendEvent(const std::string& key, float value, AnalyticsParameters /*parameters*/) {
  platform::GameAnalytics::NewDesignEvent(key, value);
}

}  // namespace sdk
