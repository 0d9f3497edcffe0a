#pragma once

#include <string>

namespace sdk {

// Popup events; they need the AnalyticsCenter service.
class PopupEvents {
 public:
  static void ShowPopup(const std::string& name, const std::string& location);
  static void ShowRatingPopUp(const std::string& location) { ShowPopup("rating", location); }
};

}  // namespace sdk
