/*
 * Puts the configuration base class into the type registry as an asset, with the four field names
 * under which a configuration entry can set its values.
 */
#include "sdk/analytics/AnalyticsConfigTemplate.h"

#include "engine/core/TypeRegistry.h"

namespace sdk {

void AnalyticsConfigTemplate::Register() {
  engine::TypeRegistry::Instance()
      .Register<AnalyticsConfigTemplate, engine::Asset>("Sdk.Analytics.AnalyticsConfigTemplate")
      .Field("name", &AnalyticsConfigTemplate::name)
      .Field("linkToMenu", &AnalyticsConfigTemplate::linkToMenu)
      .Field("useForGamePlay", &AnalyticsConfigTemplate::useForGamePlay)
      .Field("useForUA", &AnalyticsConfigTemplate::useForUA);
}

}  // namespace sdk
