/*
 * Registers the GameAnalytics configuration under its type name, as a kind of
 * AnalyticsConfigTemplate.
 */
#include "sdk/analytics/GameAnalyticsConfig.h"

#include "engine/core/TypeRegistry.h"

namespace sdk {

void GameAnalyticsConfig::Register() {
  engine::TypeRegistry::Instance().Register<GameAnalyticsConfig, AnalyticsConfigTemplate>(
      "Sdk.Analytics.GameAnalyticsConfig");
}

}  // namespace sdk
