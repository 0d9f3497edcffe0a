/*
 * Registers the settings asset and binds its one flag by name, so asset files can set it.
 */
#include "sdk/analytics/IsVantorerSettings.h"

#include "engine/core/TypeRegistry.h"

namespace sdk {

void IsVantorerSettings::Register() {
  engine::TypeRegistry::Instance()
      .Register<IsVantorerSettings, engine::Asset>("Sdk.Analytics.IsVantorerSettings")
      .Field("EnforceAndroid", &IsVantorerSettings::EnforceAndroid);
}

}  // namespace sdk
