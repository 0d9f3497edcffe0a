#pragma once

#include <string>

#include "engine/core/Asset.h"

namespace sdk {

// The online logger's settings asset ("OnlineLogger/OnlineLoggerSettings").
class OnlineLoggerSettings : public engine::Asset {
 public:
  // Base address of the studio's log collector; uploads go to
  // collectorUrl + "/api/public/logs/save".
  std::string collectorUrl = "https://logs.vantor.studio";

  static void Register();
};

}  // namespace sdk
