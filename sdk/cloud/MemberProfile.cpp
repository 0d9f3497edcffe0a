/*
 * Converts a member's profile between JSON and a list of organisations, each of which loads its
 * own applications.
 */
#include "sdk/cloud/MemberProfile.h"

#include "sdk/data/JSONExtensions.h"

namespace sdk {

void MemberProfile::Load(const platform::JsonNode& json, const std::string&) {
  platform::JsonNode organizations = json["Organizations"].AsArray();
  // A failed conversion gives an empty list, so callers can loop without a check.
  Organizations = JSONExtensions::ConvertIntoList<Organization>(organizations).value_or(decltype(Organizations){});
}

platform::JsonNode MemberProfile::ToJSON() const {
  platform::JsonNode json = platform::JsonNode::Object();
  json.Set("Organizations", JSONExtensions::ConvertIntoJSONArray(&Organizations));
  return json;
}

}  // namespace sdk
