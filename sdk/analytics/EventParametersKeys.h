#pragma once

#include <array>
#include <mutex>
#include <string>
#include <vector>

#include "sdk/analytics/AnalyticsValue.h"

namespace sdk {

// The parameter keys the analytics hub sets itself, and the renaming of
// caller keys that collide with a list of such keys.
class EventParametersKeys {
 public:
  static inline const std::string MENU = "menu";
  static inline const std::string LEVEL = "level";
  static inline const std::string MODE = "mode";
  static inline const std::string EVENT_OCC = "occurence";
  static inline const std::string DEVICE_ID = "vantor_device_id";
  static inline const std::string ID = "id";
  static inline const std::vector<std::string> eventReservedKeys = {MENU, LEVEL, MODE, EVENT_OCC, DEVICE_ID, ID};

  // Moves each parameter whose key is one of `reservedKeys` to "custom_" +
  // key. More than 64 parameters are std::invalid_argument, and nothing is
  // changed.
  static void RenameForbiddenKeys(const std::string& eventName, AnalyticsParameters& parameters,
                                  const std::vector<std::string>& reservedKeys);

 private:
  static inline std::array<std::string, 64> parameterKeys;
  static inline std::mutex parameterKeysLock;  // guards parameterKeys
};

}  // namespace sdk
