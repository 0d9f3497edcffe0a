#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/json/JsonRecord.h"
#include "sdk/cloud/ApplicationStoreConfig.h"

namespace sdk {

// One application of the studio's catalogue.
class Application : public platform::JsonRecord {
 public:
  Application();

  std::optional<std::string> Name;
  std::optional<std::string> Slug;
  std::optional<std::string> IconURL;
  std::string OrgSlug;
  std::string VersionNumber;  // a new record starts with the game's own version
  int32_t BuildNumber = 0;
  bool isArchived = false;
  std::shared_ptr<ApplicationStoreConfig> StoreConfig = std::make_shared<ApplicationStoreConfig>();
  // Module name → its configuration object, in the order they were loaded.
  std::vector<std::pair<std::string, platform::JsonNode>> ModulesConfig;

  platform::JsonNode ToJSON() const override;
  std::string GetPageIndex() const { return Slug.value_or(""); }
  // major × 1000000 + minor × 10000 + patch × 100 + BuildNumber for a version
  // "major.minor.patch" of whole numbers, else 0 (also when the code does not
  // fit 32 bits).
  int GetAndroidVersionCode() const;

 protected:
  // Missing members reset their field, except the version and build numbers,
  // which keep theirs.
  void Load(const platform::JsonNode& json, const std::string& id) override;
};

}  // namespace sdk
