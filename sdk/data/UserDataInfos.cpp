/*
 * Stores the platform's version under one DataCache key when the instance is first built; a record
 * already there is left as it is and IsFirstSession stays false.
 */
#include "sdk/data/UserDataInfos.h"

#include "engine/core/Application.h"
#include "sdk/data/DataCache.h"

namespace sdk {

UserDataInfos& UserDataInfos::Instance() {
  if (!_instance) {
    _instance = std::make_unique<UserDataInfos>();
    _instance->SaveFirstVersionPlayed();
  }
  return *_instance;
}

void UserDataInfos::SaveFirstVersionPlayed() {
  if (DataCache::HasDataKey(FIRST_VERSION_PLAYED)) return;
  IsFirstSession = true;
  DataCache::CacheValue(FIRST_VERSION_PLAYED, engine::Application::platform().version, -1, TIME_UNIT::Milliseconds,
                        false);
}

}  // namespace sdk
