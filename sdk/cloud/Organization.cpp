/*
 * Converts an organisation and its nested applications between JSON and objects, with the same
 * keys both ways so that a written record can be loaded again.
 */
#include "sdk/cloud/Organization.h"

#include "sdk/data/JSONExtensions.h"

namespace sdk {

void Organization::Load(const platform::JsonNode& json, const std::string&) {
  Name = json["name"].AsString();
  Slug = json["slug"].AsString();
  IconURL = json["icon_url"].AsString();
  platform::JsonNode applications = json["Applications"].AsArray();
  // Applications is replaced as a whole, and is empty when the conversion yields no list.
  Applications = JSONExtensions::ConvertIntoList<Application>(applications).value_or(decltype(Applications){});
}

platform::JsonNode Organization::ToJSON() const {
  platform::JsonNode json = platform::JsonNode::Object();
  json.Set("name", Name);
  json.Set("slug", Slug);
  json.Set("icon_url", IconURL);
  json.Set("Applications", JSONExtensions::ConvertIntoJSONArray(&Applications));
  return json;
}

}  // namespace sdk
