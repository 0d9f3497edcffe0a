/*
 * Saves the data cache at frame end when a preference change has outwaited kDelay.
 */
#include "sdk/data/DataCacheAutosave.h"

#include "engine/prefs/PreferenceStore.h"
#include "sdk/data/DataCache.h"

namespace sdk {

void DataCacheAutosave::EndFrame() {
  if (engine::PreferenceStore::HasChangesOlderThan(kDelay)) DataCache::Save();
}

}  // namespace sdk
