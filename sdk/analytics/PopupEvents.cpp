/*
 * Sends a popup as one "show popup" event of value 1, its name and location as parameters.
 */
#include "sdk/analytics/PopupEvents.h"

#include "sdk/analytics/AnalyticsCenter.h"

namespace sdk {

void PopupEvents::ShowPopup(const std::string& name, const std::string& location) {
  AnalyticsCenter::RequireService("PopupEvents")
      .SendGamePlayEvent("show popup", 1, {{"name", name}, {"location", location}});
}

}  // namespace sdk
