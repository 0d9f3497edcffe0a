/*
 * Registers the Adjust configuration with the engine's type registry as a kind of
 * AnalyticsConfigTemplate, tying each field name to its member. A field added to the class needs
 * its own line here for the registry to know it.
 */
#include "sdk/analytics/AdjustAnalyticsConfig.h"

#include "engine/core/TypeRegistry.h"

namespace sdk {

void AdjustAnalyticsConfig::Register() {
  engine::TypeRegistry::Instance()
      .Register<AdjustAnalyticsConfig, AnalyticsConfigTemplate>("Sdk.Analytics.AdjustAnalyticsConfig")
      .Field("ForProduction", &AdjustAnalyticsConfig::ForProduction)
      .Field("AdjustAppTokenIOS", &AdjustAnalyticsConfig::AdjustAppTokenIOS)
      .Field("AdjustIAPEventTokenIOS", &AdjustAnalyticsConfig::AdjustIAPEventTokenIOS)
      .Field("AdjustAppTokenAndroid", &AdjustAnalyticsConfig::AdjustAppTokenAndroid)
      .Field("AdjustIAPEventTokenAndroid", &AdjustAnalyticsConfig::AdjustIAPEventTokenAndroid);
}

}  // namespace sdk
