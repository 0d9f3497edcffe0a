#pragma once

#include <string>

#include "platform/json/JsonNode.h"

namespace platform {

// A record that loads itself from a JSON object and writes itself back.
// The id is the member name under which the record was stored, empty when it
// was stored without one. Derived records implement Load and ToJSON.
class JsonRecord {
 public:
  virtual ~JsonRecord() = default;

  void Init(const JsonNode& json) { Load(json, {}); }
  void Init(const JsonNode& json, const std::string& id) { Load(json, id); }
  virtual JsonNode ToJSON() const = 0;

  // The compact JSON text of ToJSON().
  std::string ToString() const { return ToJSON().ToString(); }

 protected:
  virtual void Load(const JsonNode& json, const std::string& id) = 0;
};

}  // namespace platform
