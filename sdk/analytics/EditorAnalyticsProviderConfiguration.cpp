/*
 * Registers the editor provider's configuration under its type name, as a kind of
 * AnalyticsConfigTemplate, with no fields listed.
 */
#include "sdk/analytics/EditorAnalyticsProviderConfiguration.h"

#include "engine/core/TypeRegistry.h"

namespace sdk {

void EditorAnalyticsProviderConfiguration::Register() {
  engine::TypeRegistry::Instance().Register<EditorAnalyticsProviderConfiguration, AnalyticsConfigTemplate>(
      "Sdk.Analytics.EditorAnalyticsProviderConfiguration");
}

}  // namespace sdk
