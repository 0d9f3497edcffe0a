/*
 * Converts the analytics identity record to and from JSON. One table of keys and member pointers
 * drives both directions, so a text field listed there is read and written under the same key. Two
 * members stand outside the table: user_id, which comes first, and nb_sessions, which is a number.
 */
#include "sdk/analytics/CommonQuantiflowDataStore.h"

#include <array>
#include <utility>

namespace sdk {
namespace {

using Field = std::optional<std::string> CommonQuantiflowDataStore::*;

// The text members after "nb_sessions", in their stored order.
constexpr std::array<std::pair<const char*, Field>, 10> kTextFields{{
    {"app_slug", &CommonQuantiflowDataStore::appSlug},
    {"ab_test_name", &CommonQuantiflowDataStore::abTestName},
    {"ab_group_name", &CommonQuantiflowDataStore::abGroupName},
    {"idfa", &CommonQuantiflowDataStore::idfa},
    {"adid", &CommonQuantiflowDataStore::adid},
    {"country", &CommonQuantiflowDataStore::country},
    {"gender", &CommonQuantiflowDataStore::gender},
    {"last_session_date", &CommonQuantiflowDataStore::lastSessionDate},
    {"current_session_date", &CommonQuantiflowDataStore::currentSessionDate},
    {"install_date", &CommonQuantiflowDataStore::installDate},
}};

// Anything but a JSON string, a number for instance, becomes an absent field instead of being
// turned into text.
std::optional<std::string> Text(const platform::JsonNode& node) {
  return node.IsString() ? std::optional<std::string>(node.AsString()) : std::nullopt;
}

platform::JsonNode Node(const std::optional<std::string>& text) {
  return text ? platform::JsonNode(*text) : platform::JsonNode();
}

}  // namespace

// Assigns each member whether or not its key holds text, so nothing from an earlier load survives.
// The id is not used.
void CommonQuantiflowDataStore::Load(const platform::JsonNode& json, const std::string&) {
  userId = Text(json["user_id"]);
  nb_sessions = json["nb_sessions"].AsInt();
  for (const auto& [key, field] : kTextFields) {
    this->*field = Text(json[key]);
  }
}

platform::JsonNode CommonQuantiflowDataStore::ToJSON() const {
  platform::JsonNode json = platform::JsonNode::Object();
  json.Set("user_id", Node(userId));
  json.Set("nb_sessions", nb_sessions);
  for (const auto& [key, field] : kTextFields) {
    json.Set(key, Node(this->*field));
  }
  return json;
}

}  // namespace sdk
