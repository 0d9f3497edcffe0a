/*
 * Registers the Facebook configuration under its type name, as a kind of AnalyticsConfigTemplate.
 */
#include "sdk/analytics/FacebookAnalyticsConfig.h"

#include "engine/core/TypeRegistry.h"

namespace sdk {

void FacebookAnalyticsConfig::Register() {
  engine::TypeRegistry::Instance().Register<FacebookAnalyticsConfig, AnalyticsConfigTemplate>(
      "Sdk.Analytics.FacebookAnalyticsConfig");
}

}  // namespace sdk
