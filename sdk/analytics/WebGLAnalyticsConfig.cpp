/*
 * Registers the config type with the engine's type registry as an AnalyticsConfigTemplate under a
 * fixed name.
 */
#include "sdk/analytics/WebGLAnalyticsConfig.h"

#include "engine/core/TypeRegistry.h"

namespace sdk {

void WebGLAnalyticsConfig::Register() {
  engine::TypeRegistry::Instance().Register<WebGLAnalyticsConfig, AnalyticsConfigTemplate>(
      "Sdk.Analytics.WebGLAnalyticsConfig");
}

}  // namespace sdk
