/*
 * Registers the settings asset type and its collectorUrl field with the engine's type registry
 * under a fixed name.
 */
#include "sdk/cloud/logger/OnlineLoggerSettings.h"

#include "engine/core/TypeRegistry.h"

namespace sdk {

void OnlineLoggerSettings::Register() {
  engine::TypeRegistry::Instance()
      .Register<OnlineLoggerSettings, engine::Asset>("Sdk.Cloud.OnlineLoggerSettings")
      .Field("collectorUrl", &OnlineLoggerSettings::collectorUrl);
}

}  // namespace sdk
