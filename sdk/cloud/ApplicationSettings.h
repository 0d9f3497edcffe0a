#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/json/JsonNode.h"
#include "sdk/cloud/Application.h"
#include "sdk/services/AssetSingleton.h"

namespace sdk {

// The cached application catalogue and which of its applications this game
// is. A settings asset; at run time it is only read.
class ApplicationSettings : public AssetSingleton<ApplicationSettings> {
 public:
  std::map<std::string, std::string> applications;  // slug → compact JSON text of an Application
  std::optional<std::string> selectedApplication;

  // The parse of the entry under `key`; `defaultValue` for an empty or
  // unknown key and for an entry that is not JSON. The parse is kept with the
  // text it came from: every backend call reads the selected application.
  platform::JsonNode GetJSON(const std::string& key, const platform::JsonNode& defaultValue) const;
  // A fresh record on every call; `defaultValue` unless the entry is an object.
  std::shared_ptr<Application> GetApplication(const std::string& slug, std::shared_ptr<Application> defaultValue) const;
  std::shared_ptr<Application> GetSelectedApplication() const;
  // Distinct organisation slugs in first-seen order.
  std::vector<std::string> GetOrganizationsSlug() const;
  std::vector<std::shared_ptr<Application>> GetApplications(const std::string& orgSlug) const;

  // Both ignore an empty slug. The key store password is stored empty.
  void Set(const std::string& slug, const Application& application);
  void Set(const std::string& slug, const std::string& text);
  bool hasKey(const std::string& slug) const { return applications.contains(slug); }
  void Remove(const std::string& slug) { applications.erase(slug); }
  void RemoveAllApplications() { applications.clear(); }

  void OnInit() override {}
  static void Register();
  // The registered, loaded settings.
  static std::shared_ptr<ApplicationSettings> Get();

 private:
  static void ClearKeyStorePassword(platform::JsonNode& application);

  mutable std::mutex _parsedLock;
  mutable std::map<std::string, std::pair<std::string, platform::JsonNode>> _parsed;  // slug → (text, its parse)
};

}  // namespace sdk
