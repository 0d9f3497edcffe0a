/*
 * Converts one set of counters and user properties to and from JSON, with Load and ToJSON sharing
 * the same member names.
 */
#include "sdk/analytics/SpecificQuantiflowDataStore.h"

namespace sdk {

void SpecificQuantiflowDataStore::Load(const platform::JsonNode& json, const std::string&) {
  userProperties.clear();
  // Input that is not an object empties the properties but leaves both totals as they were.
  if (!json.IsObject()) return;
  totalPlayTime = json["total_play_time"].AsFloat();
  ltv_iap = json["ltv_iap"].AsDouble();
  for (const auto& [key, value] : json[USER_PROPERTIES].members()) {
    // Values that are not strings are kept as text, so ToJSON writes them back as strings.
    userProperties[key] = value.IsString() ? value.AsString() : value.ToString();
  }
}

platform::JsonNode SpecificQuantiflowDataStore::ToJSON() const {
  platform::JsonNode json = platform::JsonNode::Object();
  json.Set("total_play_time", totalPlayTime);
  json.Set("ltv_iap", ltv_iap);
  platform::JsonNode properties = platform::JsonNode::Object();
  for (const auto& [key, value] : userProperties) properties.Set(key, value);
  json.Set(USER_PROPERTIES, properties);
  return json;
}

}  // namespace sdk
