#pragma once

#include <map>
#include <string>

#include "platform/json/JsonNode.h"
#include "sdk/services/AssetSingleton.h"

namespace sdk {

// Static data that ships with the app: texts (mostly JSON) under resource
// paths or identifiers chosen by their readers. Changes last for the run.
class ShellStaticData : public AssetSingleton<ShellStaticData> {
 public:
  std::map<std::string, std::string> data;

  std::string Get(const std::string& key, const std::string& defaultValue) const;
  // The stored text parsed as JSON; defaultValue when the key is empty or
  // absent, or when the text is not JSON (reported on the engine log).
  platform::JsonNode GetJSON(const std::string& key, const platform::JsonNode& defaultValue) const;
  void Set(const std::string& key, const std::string& value);  // ignored for an empty key
  bool hasKey(const std::string& key) const { return data.contains(key); }
  void Remove(const std::string& key) { data.erase(key); }
  void OnInit() override {}

  static void Register();
};

}  // namespace sdk
