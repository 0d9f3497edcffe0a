#pragma once

#include <string>

#include "sdk/analytics/AnalyticsConfigTemplate.h"

namespace sdk {

// Facebook app events; the Facebook SDK reads its own settings.
class FacebookAnalyticsConfig : public AnalyticsConfigTemplate {
 public:
  FacebookAnalyticsConfig() {
    name = "Facebook";
    linkToMenu = "Facebook/Edit Settings";
    useForGamePlay = true;
  }

  static void Register();
};

}  // namespace sdk
