/*
 * Converts a publisher account from and to JSON. Two tables pair each JSON name with a string
 * member, and Load and ToJSON both walk them, so a new string member needs one table row to be
 * read and written. Status, platform and the display flag are handled apart. Load takes status and
 * platform as numbers while ToJSON writes names, so the output of one is not input for the other:
 * "READY" would load as DRAFT.
 */
#include "sdk/cloud/Smurf.h"

#include <utility>
#include <vector>

namespace sdk {
namespace {

using platform::JsonNode;

// The string members in the written order, after "smurf_id" .. "id_card_url"
// come "status" and "platform", then these.
using Field = std::optional<std::string> Smurf::*;
const std::vector<std::pair<const char*, Field>>& LeadingFields() {
  static const std::vector<std::pair<const char*, Field>> fields = {
      {"smurf_id", &Smurf::Id}, {"org_slug", &Smurf::OrgSlug}, {"slug", &Smurf::Slug},
      {"name", &Smurf::Name},   {"id_card_url", &Smurf::IdCardUrl}};
  return fields;
}
const std::vector<std::pair<const char*, Field>>& TrailingFields() {
  static const std::vector<std::pair<const char*, Field>> fields = {
      {"address", &Smurf::Address},
      {"mail", &Smurf::Mail},
      {"password", &Smurf::Password},
      {"website_url", &Smurf::WebsiteUrl},
      {"contact_url", &Smurf::ContactUrl},
      {"privacy_url", &Smurf::PrivacyUrl},
      {"git_branch", &Smurf::GitBranch},
      {"phone_number", &Smurf::PhoneNumber},
      {"splash_screen_url", &Smurf::SplashScreenUrl},
      {"apple_developer_id", &Smurf::AppleDeveloperId},
      {"app_store_connect_id", &Smurf::AppStoreConnectId}};
  return fields;
}

// A number, or a number written as text; missing or empty gives `fallback`.
int NumberOf(const JsonNode& node, int fallback) {
  if (node.IsString()) {
    try {
      // "3" gives 3 and "" gives the fallback. std::stoi throws on text such as "abc" or on a
      // number too large for int, and the catch gives the fallback again.
      return node.AsString().empty() ? fallback : std::stoi(node.AsString());
    } catch (const std::exception&) {
      return fallback;
    }
  }
  return node.IsNull() ? fallback : node.AsInt(fallback);
}

}  // namespace

std::string Smurf::StatusName(STATUS status) {
  switch (status) {
    case STATUS::DRAFT:
      return "DRAFT";
    case STATUS::PENDING:
      return "PENDING";
    case STATUS::READY:
      return "READY";
    case STATUS::KILLED:
      return "KILLED";
  }
  // Reached by a number outside the enum, which Load lets through: status 7 is written as "7".
  return std::to_string(static_cast<int>(status));
}

std::string Smurf::PlatformName(PLATFORM platform) {
  switch (platform) {
    case PLATFORM::NONE:
      return "NONE";
    case PLATFORM::IOS:
      return "IOS";
    case PLATFORM::ANDROID:
      return "ANDROID";
    case PLATFORM::BOTH:
      return "BOTH";
  }
  return std::to_string(static_cast<int>(platform));
}

void Smurf::Load(const JsonNode& json, const std::string&) {
  auto read = [&](const auto& fields) {
    for (const auto& [name, field] : fields) {
      // A missing or null member clears the field, so loading into a used record leaves no old
      // text behind.
      this->*field = json.Has(name) && !json[name].IsNull() ? std::optional(json[name].AsString()) : std::nullopt;
    }
  };
  read(LeadingFields());
  read(TrailingFields());
  // The cast has no range check; an unknown number is kept as it is.
  Status = static_cast<STATUS>(NumberOf(json["status"], static_cast<int>(STATUS::DRAFT)));
  Platform = static_cast<PLATFORM>(NumberOf(json["platform"], static_cast<int>(PLATFORM::NONE)));
  ForceDisplay = json["force_display"].AsBool();
}

JsonNode Smurf::ToJSON() const {
  JsonNode json = JsonNode::Object();
  auto write = [&](const auto& fields) {
    // An unset field is written as null, not left out, so the set of names is the same for each
    // account.
    for (const auto& [name, field] : fields) json.Set(name, this->*field ? JsonNode(*(this->*field)) : JsonNode());
  };
  write(LeadingFields());
  json.Set("status", StatusName(Status));
  json.Set("platform", PlatformName(Platform));
  write(TrailingFields());
  json.Set("force_display", ForceDisplay);
  return json;
}

}  // namespace sdk
