#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/json/JsonRecord.h"
#include "sdk/cloud/Organization.h"

namespace sdk {

// A member's profile: the organisations the member belongs to.
class MemberProfile : public platform::JsonRecord {
 public:
  std::vector<std::shared_ptr<Organization>> Organizations;  // "Organizations"

  platform::JsonNode ToJSON() const override;

 protected:
  void Load(const platform::JsonNode& json, const std::string& id) override;
};

}  // namespace sdk
