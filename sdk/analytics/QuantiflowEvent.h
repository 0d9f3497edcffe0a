#pragma once

#include <string>

#include "sdk/analytics/AnalyticsValue.h"

namespace sdk {

// One event of the own analytics client on its way to the publisher.
struct QuantiflowEvent {
  std::string name;
  float value = 0;
  AnalyticsParameters parameters;
};

}  // namespace sdk
