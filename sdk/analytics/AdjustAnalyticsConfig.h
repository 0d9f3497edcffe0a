#pragma once

#include <string>

#include "sdk/analytics/AnalyticsConfigTemplate.h"

namespace sdk {

// Adjust attribution and purchases.
class AdjustAnalyticsConfig : public AnalyticsConfigTemplate {
 public:
  AdjustAnalyticsConfig() { name = "Adjust"; }

  bool ForProduction = false;  // the production environment, else the sandbox
  std::string AdjustAppTokenIOS;
  std::string AdjustIAPEventTokenIOS;
  std::string AdjustAppTokenAndroid;
  std::string AdjustIAPEventTokenAndroid;  // the event purchases are tracked under

  static void Register();
};

}  // namespace sdk
