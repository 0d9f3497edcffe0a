#pragma once

#include <string>
#include <vector>

#include "engine/core/Asset.h"

namespace sdk {

// The services to create, in start-up order. Entry i of registeredServices
// is the key GetService finds the i-th service under (its full name); entry
// i of servicesAssemblyNames is the name its class is found by in the type
// registry.
class ServicesManagerSettings : public engine::Asset {
 public:
  std::vector<std::string> registeredServices;
  std::vector<std::string> servicesAssemblyNames;

  static void Register();
};

}  // namespace sdk
