/*
 * Loads and writes a session record, where a missing token means a closed session.
 */
#include "sdk/cloud/MemberSession.h"

#include "engine/core/Application.h"

namespace sdk {

MemberSession::MemberSession(ENVIRONMENT environment) : Environment(environment) {
  Init(platform::JsonNode::Object());
}

void MemberSession::Load(const platform::JsonNode& json, const std::string&) {
  // Assigned in both cases, so opening from a record without a token closes a session that was
  // open.
  Token = json.Has("token") ? std::optional(json["token"].AsString()) : std::nullopt;
  DeviceId = json.Has("deviceId") ? json["deviceId"].AsString()
                                  : "ADMIN_" + engine::Application::platform().deviceUniqueIdentifier;
}

platform::JsonNode MemberSession::ToJSON() const {
  platform::JsonNode json = platform::JsonNode::Object();
  // Left out when closed, so Load reads it back as absent.
  if (Token) json.Set("token", *Token);
  json.Set("deviceId", DeviceId);
  return json;
}

}  // namespace sdk
