/*
 * Registers the Firebase configuration under its type name, as a kind of AnalyticsConfigTemplate.
 */
#include "sdk/analytics/FirebaseAnalyticsConfig.h"

#include "engine/core/TypeRegistry.h"

namespace sdk {

void FirebaseAnalyticsConfig::Register() {
  engine::TypeRegistry::Instance().Register<FirebaseAnalyticsConfig, AnalyticsConfigTemplate>(
      "Sdk.Analytics.FirebaseAnalyticsConfig");
}

}  // namespace sdk
