#pragma once

#include <map>
#include <string>

#include "platform/json/JsonRecord.h"

namespace sdk {

// One provider's counters, stored as a cached record under the provider's
// DATASTORE key.
class SpecificQuantiflowDataStore : public platform::JsonRecord {
 public:
  static inline const std::string USER_PROPERTIES = "user_properties";

  float totalPlayTime = 0;  // foreground seconds over all launches
  double ltv_iap = 0;       // purchases in hundredths of the currency unit
  std::map<std::string, std::string> userProperties;

  platform::JsonNode ToJSON() const override;

 protected:
  void Load(const platform::JsonNode& json, const std::string& id) override;
};

}  // namespace sdk
