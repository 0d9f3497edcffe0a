#pragma once

#include <string>

#include "sdk/analytics/AnalyticsConfigTemplate.h"

namespace sdk {

// Kept for the configuration list; the app has no WebGL provider.
class WebGLAnalyticsConfig : public AnalyticsConfigTemplate {
 public:
  WebGLAnalyticsConfig() { name = "WebGL"; }

  static void Register();
};

}  // namespace sdk
