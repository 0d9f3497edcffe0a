/*
 * Looks up, parses and stores the texts of the static data asset, all in its one map. Both readers
 * treat an empty key as absent and fall back to the caller's default.
 */
#include "sdk/services/ShellStaticData.h"

#include "engine/core/Debug.h"
#include "engine/core/TypeRegistry.h"

namespace sdk {

std::string ShellStaticData::Get(const std::string& key, const std::string& defaultValue) const {
  auto it = data.find(key);
  // The empty key is tested separately because the map is public and could hold an entry under it.
  return key.empty() || it == data.end() ? defaultValue : it->second;
}

platform::JsonNode ShellStaticData::GetJSON(const std::string& key, const platform::JsonNode& defaultValue) const {
  auto it = data.find(key);
  if (key.empty() || it == data.end()) return defaultValue;
  try {
    return platform::JsonNode::Parse(it->second);
  } catch (const platform::JsonParseError& e) {
    engine::Debug::LogError("[ShellStaticData] " + key + " is not JSON: " + e.what());
    return defaultValue;
  }
}

void ShellStaticData::Set(const std::string& key, const std::string& value) {
  // Replaces any text already stored under the key.
  if (!key.empty()) data[key] = value;
}

void ShellStaticData::Register() {
  engine::TypeRegistry::Instance()
      .Register<ShellStaticData, engine::Asset>("Sdk.Services.ShellStaticData")
      .Field("data", &ShellStaticData::data);
}

}  // namespace sdk
