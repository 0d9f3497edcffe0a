#include "sdk/data/SharedData.h"

#include "engine/core/Debug.h"
#include "platform/android/Permissions.h"
#include "platform/json/JsonNode.h"
#include "sdk/data/VantorEncryption.h"

namespace sdk {

void SharedData::Init() {
  if (alreadyInit) return;
  alreadyInit = true;
  engine::Debug::Log("Shared data won't work since we want to avoid to display a popup to the users");
}

void SharedData::SetString(const std::string&, const std::string& value) {
  // The text the store would hold; with the storage off it goes no further.
  platform::JsonNode(VantorEncryption::Encrypt(value)).ToString();
}

std::optional<std::string> SharedData::GetString(const std::string&) { return std::nullopt; }

bool SharedData::CanShareData() {
  return platform::Permissions::HasUserAuthorizedPermission("android.permission.WRITE_EXTERNAL_STORAGE");
}

}  // namespace sdk
