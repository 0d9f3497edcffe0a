/*
 * Reads and writes one application record as JSON and derives its Android version code. The
 * constructor fills in the running game's version, which Load replaces only when the JSON has one.
 * Load and ToJSON share their member names, so a cached record can be restored.
 */
#include "sdk/cloud/Application.h"

#include <charconv>
#include <cstdint>

#include "engine/core/Application.h"

namespace sdk {
namespace {

std::optional<std::string> OptionalString(const platform::JsonNode& node) {
  if (!node.IsString()) return std::nullopt;
  return node.AsString();
}

platform::JsonNode OptionalNode(const std::optional<std::string>& text) {
  return text ? platform::JsonNode(*text) : platform::JsonNode();
}

// A whole decimal number with nothing around it.
std::optional<int> Part(std::string_view text) {
  int value = 0;
  // Parsing stops at the first character that is not a digit, so "12b" leaves end short of the
  // text and is refused; an empty part or one too large for int sets error.
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

Application::Application() {
  const std::string& version = engine::Application::platform().version;
  VersionNumber = version.empty() ? "0.1.0" : version;
}

void Application::Load(const platform::JsonNode& json, const std::string&) {
  Name = OptionalString(json["name"]);
  Slug = OptionalString(json["slug"]);
  IconURL = OptionalString(json["icon_url"]);
  OrgSlug = json["OrganizationSlug"].AsString();
  if (json.Has("versionNumber")) VersionNumber = json["versionNumber"].AsString();
  if (json.Has("buildNumber")) BuildNumber = json["buildNumber"].AsInt(BuildNumber);
  isArchived = json["isArchived"].AsBool();
  // A new object rather than the old one refilled, so whoever still holds the earlier pointer does
  // not see it change.
  StoreConfig = std::make_shared<ApplicationStoreConfig>();
  if (json.Has("storeConfig")) StoreConfig->Init(json["storeConfig"]);
  ModulesConfig.clear();
  for (const auto& [name, config] : json["modules"].members()) ModulesConfig.emplace_back(name, config);
}

platform::JsonNode Application::ToJSON() const {
  platform::JsonNode json = platform::JsonNode::Object();
  json.Set("name", OptionalNode(Name));
  json.Set("slug", OptionalNode(Slug));
  json.Set("OrganizationSlug", OrgSlug);
  json.Set("versionNumber", VersionNumber);
  json.Set("buildNumber", BuildNumber);
  json.Set("icon_url", OptionalNode(IconURL));
  json.Set("isArchived", isArchived);
  // StoreConfig is a public pointer that may be null; a default configuration is written then, so
  // the member is present either way.
  json.Set("storeConfig", StoreConfig ? StoreConfig->ToJSON() : ApplicationStoreConfig().ToJSON());
  platform::JsonNode modules = platform::JsonNode::Object();
  for (const auto& [name, config] : ModulesConfig) modules.Set(name, config);
  json.Set("modules", modules);
  return json;
}

int Application::GetAndroidVersionCode() const {
  std::vector<std::string_view> parts;
  std::string_view rest = VersionNumber;
  // Each pass cuts one part off the front: "1.2.3" yields "1" and "2" here and leaves "3" as the
  // rest.
  for (size_t dot; (dot = rest.find('.')) != std::string_view::npos; rest.remove_prefix(dot + 1)) {
    parts.push_back(rest.substr(0, dot));
  }
  parts.push_back(rest);
  if (parts.size() != 3) return 0;
  std::optional<int> major = Part(parts[0]), minor = Part(parts[1]), patch = Part(parts[2]);
  if (!major || !minor || !patch) return 0;
  // In 64 bits, so that a large part cannot overflow; a code past 32 bits is no code.
  const int64_t code = int64_t{*major} * 1000000 + int64_t{*minor} * 10000 + int64_t{*patch} * 100 + BuildNumber;
  // Major 2148 alone makes 2148000000, past INT32_MAX (2147483647), and gives 0.
  return code < INT32_MIN || code > INT32_MAX ? 0 : static_cast<int>(code);
}

}  // namespace sdk
