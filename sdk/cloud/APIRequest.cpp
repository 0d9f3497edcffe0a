/*
 * Holds a backend route with its parameters and a slug flag, and converts them to and from JSON.
 * The constructor and Load both replace parameters that are not an object with an empty one, so
 * Parameters is an object after either.
 */
#include "sdk/cloud/APIRequest.h"

namespace sdk {

APIRequest::APIRequest(std::string route, platform::JsonNode parameters, bool useAppSlug)
    : Route(std::move(route)), Parameters(parameters.IsObject() ? std::move(parameters) : platform::JsonNode::Object()),
      UseAppSlug(useAppSlug) {}

bool APIRequest::UseAdmin() const {
  // A case-sensitive match anywhere in the route: "/app-admin/application/update" counts through
  // "admin".
  return Route.find("admin") != std::string::npos || Route.find("master") != std::string::npos;
}

platform::JsonNode APIRequest::ToJSON() const {
  platform::JsonNode json = platform::JsonNode::Object();
  json.Set("route", Route);
  json.Set("parameters", Parameters);
  json.Set("useAppSlug", UseAppSlug);
  return json;
}

void APIRequest::Load(const platform::JsonNode& json, const std::string&) {
  Route = json["route"].AsString();
  Parameters = json["parameters"].IsObject() ? json["parameters"] : platform::JsonNode::Object();
  UseAppSlug = json["useAppSlug"].AsBool();
}

}  // namespace sdk
