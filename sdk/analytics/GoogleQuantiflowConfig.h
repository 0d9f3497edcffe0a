/*
 * Holds the defaults of the GoogleQuantiflow provider: on for gameplay and for UA, with event
 * logging switched off.
 */
#pragma once

#include <string>

#include "sdk/analytics/AnalyticsConfigTemplate.h"

namespace sdk {

// The studio's own analytics client.
class GoogleQuantiflowConfig : public AnalyticsConfigTemplate {
 public:
  GoogleQuantiflowConfig() {
    name = "GoogleQuantiflow";
    useForGamePlay = true;
    useForUA = true;
  }

  bool debugLogEvents = false;

  static void Register();
};

}  // namespace sdk
