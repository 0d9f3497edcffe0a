/*
 * Registers the configuration under its type name and lists debugLogEvents, the one data member it
 * adds, as a field.
 */
#include "sdk/analytics/GoogleQuantiflowConfig.h"

#include "engine/core/TypeRegistry.h"

namespace sdk {

void GoogleQuantiflowConfig::Register() {
  engine::TypeRegistry::Instance()
      .Register<GoogleQuantiflowConfig, AnalyticsConfigTemplate>("Sdk.Analytics.GoogleQuantiflowConfig")
      .Field("debugLogEvents", &GoogleQuantiflowConfig::debugLogEvents);
}

}  // namespace sdk
