#include "sdk/data/SharedData.h"

#include "engine/core/Debug.h"
#include "platform/android/Permissions.h"

namespace sdk {

void SharedData::Init() {
  if (alreadyInit) return;
  alreadyInit = true;
  engine::Debug::Log("Shared data won't work since we want to avoid to display a popup to the users");
}

bool SharedData::CanShareData() {
  return platform::Permissions::HasUserAuthorizedPermission("android.permission.WRITE_EXTERNAL_STORAGE");
}

}  // namespace sdk
