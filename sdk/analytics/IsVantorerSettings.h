#pragma once

#include "engine/core/Asset.h"

namespace sdk {

// The staff check's settings asset ("IsVantorer/IsVantorerSettings").
class IsVantorerSettings : public engine::Asset {
 public:
  // Treat every Android install as a staff install, and say so on screen.
  bool EnforceAndroid = false;

  static void Register();
};

}  // namespace sdk
