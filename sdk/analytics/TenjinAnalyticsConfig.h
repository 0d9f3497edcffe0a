#pragma once

#include <string>

#include "sdk/analytics/AnalyticsConfigTemplate.h"

namespace sdk {

// Kept for the configuration list; the app has no Tenjin provider.
class TenjinAnalyticsConfig : public AnalyticsConfigTemplate {
 public:
  TenjinAnalyticsConfig() { name = "Tenjin"; }

  static void Register();
};

}  // namespace sdk
