#pragma once

#include <string>

#include "platform/json/JsonNode.h"
#include "platform/json/JsonRecord.h"

namespace sdk {

// One backend call kept in the request pool for later:
// {"route": "/...", "parameters": {...}, "useAppSlug": bool}.
class APIRequest : public platform::JsonRecord {
 public:
  APIRequest() = default;
  APIRequest(std::string route, platform::JsonNode parameters, bool useAppSlug);

  std::string Route;
  platform::JsonNode Parameters = platform::JsonNode::Object();
  bool UseAppSlug = false;

  // An administrator call: the route names "admin" or "master".
  bool UseAdmin() const;
  platform::JsonNode ToJSON() const override;

 protected:
  void Load(const platform::JsonNode& json, const std::string& id) override;
};

}  // namespace sdk
