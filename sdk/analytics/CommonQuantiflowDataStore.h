#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/json/JsonRecord.h"

namespace sdk {

// The install's analytics identity, stored as the cached record
// "CommonQuantiflowDataStore". Absent fields are written as null.
class CommonQuantiflowDataStore : public platform::JsonRecord {
 public:
  std::optional<std::string> userId;
  int32_t nb_sessions = 0;
  std::optional<std::string> appSlug;
  std::optional<std::string> abTestName;
  std::optional<std::string> abGroupName;
  std::optional<std::string> idfa;
  std::optional<std::string> adid;
  std::optional<std::string> country;
  std::optional<std::string> gender;
  std::optional<std::string> lastSessionDate;
  std::optional<std::string> currentSessionDate;
  std::optional<std::string> installDate;

  platform::JsonNode ToJSON() const override;

 protected:
  void Load(const platform::JsonNode& json, const std::string& id) override;
};

}  // namespace sdk
