/*
 * Registers the config type with the engine's type registry as an AnalyticsConfigTemplate under a
 * fixed name.
 */
#include "sdk/analytics/TenjinAnalyticsConfig.h"

#include "engine/core/TypeRegistry.h"

namespace sdk {

void TenjinAnalyticsConfig::Register() {
  engine::TypeRegistry::Instance().Register<TenjinAnalyticsConfig, AnalyticsConfigTemplate>(
      "Sdk.Analytics.TenjinAnalyticsConfig");
}

}  // namespace sdk
