#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/json/JsonRecord.h"
#include "sdk/cloud/Application.h"

namespace sdk {

// An organisation of the studio's backend and its applications.
class Organization : public platform::JsonRecord {
 public:
  std::string Name;     // "name"
  std::string Slug;     // "slug"
  std::string IconURL;  // "icon_url"
  std::vector<std::shared_ptr<Application>> Applications;  // "Applications"

  std::string GetPageIndex() const { return Slug; }
  platform::JsonNode ToJSON() const override;

 protected:
  void Load(const platform::JsonNode& json, const std::string& id) override;
};

}  // namespace sdk
