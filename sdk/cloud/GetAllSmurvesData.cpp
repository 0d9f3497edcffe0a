/*
 * Converts the list-all answer between JSON and objects, with Load and ToJSON using the same two
 * keys.
 */
#include "sdk/cloud/GetAllSmurvesData.h"

#include "sdk/data/JSONExtensions.h"

namespace sdk {

void GetAllSmurvesData::Load(const platform::JsonNode& json, const std::string&) {
  Token = json["token"].AsString();
  platform::JsonNode smurves = json["smurves"].AsArray();
  // A list that cannot be converted becomes an empty one, replacing earlier entries.
  Smurves = JSONExtensions::ConvertIntoList<Smurf>(smurves).value_or(decltype(Smurves){});
}

platform::JsonNode GetAllSmurvesData::ToJSON() const {
  platform::JsonNode json = platform::JsonNode::Object();
  json.Set("token", Token);
  json.Set("smurves", JSONExtensions::ConvertIntoJSONArray(&Smurves));
  return json;
}

}  // namespace sdk
