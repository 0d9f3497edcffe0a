#pragma once

#include <string>

#include "sdk/analytics/AnalyticsConfigTemplate.h"

namespace sdk {

// GameAnalytics design and business events; the SDK reads its own settings.
class GameAnalyticsConfig : public AnalyticsConfigTemplate {
 public:
  GameAnalyticsConfig() {
    name = "GameAnalytics";
    linkToMenu = "Window/GameAnalytics/Select Settings";
    useForGamePlay = true;
  }

  static void Register();
};

}  // namespace sdk
