#pragma once

#include <string>

#include "sdk/analytics/AnalyticsConfigTemplate.h"

namespace sdk {

// Kept for the configuration list; the app has no Firebase provider.
class FirebaseAnalyticsConfig : public AnalyticsConfigTemplate {
 public:
  FirebaseAnalyticsConfig() { name = "Firebase"; }

  static void Register();
};

}  // namespace sdk
