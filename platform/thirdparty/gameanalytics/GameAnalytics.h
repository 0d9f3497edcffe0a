#pragma once

#include <string>

namespace platform {

// The GameAnalytics SDK as the adapter uses it. On the desktop nothing
// leaves the machine: each call is recorded (platform::SdkCallLog,
// "gameanalytics"). Main thread only.
class GameAnalytics {
 public:
  // The SDK's main component and its special-events component on the scene
  // object `objectName`.
  static void AddComponents(const std::string& objectName);
  static void Initialize();
  static bool IsInitialized();
  static void NewDesignEvent(const std::string& eventId, float value);
  // `amount` in hundredths of the currency unit.
  static void NewBusinessEventGooglePlay(const std::string& currency, int amount, const std::string& itemType,
                                         const std::string& itemId, const std::string& cartType,
                                         const std::string& receipt, const std::string& signature);

  // Back to a fresh launch (tests).
  static void Reset();
};

}  // namespace platform
