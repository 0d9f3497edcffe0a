/*
 * Keeps each application as JSON text under its slug and builds records from that text on demand.
 * Lookups of a record, the selected one included, pass through GetJSON, which remembers a parse
 * beside the text it came from. The Set methods replace only the text; the remembered parse is
 * renewed at the next read.
 */
#include "sdk/cloud/ApplicationSettings.h"

#include <algorithm>

#include "engine/core/TypeRegistry.h"
#include "sdk/console/ShellLog.h"

namespace sdk {

platform::JsonNode ApplicationSettings::GetJSON(const std::string& key, const platform::JsonNode& defaultValue) const {
  auto it = applications.find(key);
  if (key.empty() || it == applications.end()) return defaultValue;
  // Guards the parse memory, which this const method changes; lookup and store happen under the
  // same lock.
  std::lock_guard guard(_parsedLock);
  auto parsed = _parsed.find(key);
  // Comparing texts replaces invalidation: after Set turns {"a":1} into {"a":2}, the old parse no
  // longer matches and is overwritten below.
  if (parsed != _parsed.end() && parsed->second.first == it->second) return parsed->second.second;
  try {
    platform::JsonNode node = platform::JsonNode::Parse(it->second);
    _parsed[key] = {it->second, node};
    return node;
  } catch (const platform::JsonParseError& e) {
    // A failed parse is not remembered, so every read of a broken entry parses and logs again.
    ShellLog::LogError(LogSource::Web, "The cached application \"" + key + "\" is not JSON:", e.what());
    return defaultValue;
  }
}

std::shared_ptr<Application> ApplicationSettings::GetApplication(const std::string& slug,
                                                                 std::shared_ptr<Application> defaultValue) const {
  platform::JsonNode json = GetJSON(slug, {});
  if (!json.IsObject()) return defaultValue;
  auto application = std::make_shared<Application>();
  application->Init(json);
  return application;
}

std::shared_ptr<Application> ApplicationSettings::GetSelectedApplication() const {
  // A selected slug that is no longer cached also gives null, through GetApplication.
  if (!selectedApplication || selectedApplication->empty()) return nullptr;
  return GetApplication(*selectedApplication, nullptr);
}

std::vector<std::string> ApplicationSettings::GetOrganizationsSlug() const {
  std::vector<std::string> slugs;
  for (const auto& [slug, text] : applications) {
    std::shared_ptr<Application> application = GetApplication(slug, nullptr);
    // The map is walked by application slug, which sets the order: a→"z", b→"c", c→"z" gives "z",
    // "c".
    if (application && std::find(slugs.begin(), slugs.end(), application->OrgSlug) == slugs.end()) {
      slugs.push_back(application->OrgSlug);
    }
  }
  return slugs;
}

std::vector<std::shared_ptr<Application>> ApplicationSettings::GetApplications(const std::string& orgSlug) const {
  std::vector<std::shared_ptr<Application>> found;
  for (const auto& [slug, text] : applications) {
    std::shared_ptr<Application> application = GetApplication(slug, nullptr);
    if (application && application->OrgSlug == orgSlug) found.push_back(application);
  }
  return found;
}

void ApplicationSettings::Set(const std::string& slug, const Application& application) {
  if (!slug.empty()) applications[slug] = application.ToString();
}

void ApplicationSettings::Set(const std::string& slug, const std::string& text) {
  if (slug.empty()) return;
  try {
    platform::JsonNode json = platform::JsonNode::Parse(text);
    // Valid JSON of another kind, such as [1], leaves the try block without returning and is
    // stored as given.
    if (json.IsObject()) {
      ClearKeyStorePassword(json);
      applications[slug] = json.ToString();
      return;
    }
  } catch (const platform::JsonParseError&) {
    // Stored as given; it reads back as absent.
  }
  applications[slug] = text;
}

void ApplicationSettings::ClearKeyStorePassword(platform::JsonNode& application) {
  // Works on the caller's node in place, so Set must serialise it afterwards. An absent password
  // member is not added.
  platform::JsonNode* storeConfig = application.Find("storeConfig");
  if (storeConfig && storeConfig->Has("androidKeystorePassword")) storeConfig->Set("androidKeystorePassword", "");
}

void ApplicationSettings::Register() {
  engine::TypeRegistry::Instance()
      .Register<ApplicationSettings, engine::Asset>("Sdk.Cloud.ApplicationSettings")
      .Field("applications", &ApplicationSettings::applications)
      .Field("selectedApplication", &ApplicationSettings::selectedApplication);
}

std::shared_ptr<ApplicationSettings> ApplicationSettings::Get() {
  // Runs on every call, so registering must stand being repeated.
  Register();
  return Instance();
}

}  // namespace sdk
