/*
 * Registers the settings asset class and its two string lists, so the type registry knows the
 * class and both fields by name.
 */
#include "sdk/services/ServicesManagerSettings.h"

#include "engine/core/TypeRegistry.h"

namespace sdk {

void ServicesManagerSettings::Register() {
  engine::TypeRegistry::Instance()
      .Register<ServicesManagerSettings, engine::Asset>("Sdk.Services.ServicesManagerSettings")
      .Field("registeredServices", &ServicesManagerSettings::registeredServices)
      .Field("servicesAssemblyNames", &ServicesManagerSettings::servicesAssemblyNames);
}

}  // namespace sdk
