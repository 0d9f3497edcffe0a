// A file as the preference store opens it at start: read through the data
// cache as the game reads its saved progress, written and flushed once.
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "FuzzSetup.h"
#include "engine/core/Vector3.h"
#include "engine/prefs/NewerPreferenceStoreError.h"
#include "engine/prefs/PreferenceStore.h"
#include "sdk/data/DataCache.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace fs = std::filesystem;
  using sdk::DataCache;
  const fs::path folder = fuzz::Setup().folder() / "store";
  engine::PreferenceStore::Close();
  fs::remove_all(folder);
  fs::create_directories(folder);
  std::ofstream(engine::PreferenceStore::FilePath(folder), std::ios::binary)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  try {
    engine::PreferenceStore::Open(folder);
  } catch (const engine::NewerPreferenceStoreError&) {
    return 0;
  }
  DataCache::ResetForTests();
  DataCache::Init();
  (void)DataCache::GetInt("coins");
  (void)DataCache::GetInt("league");
  (void)DataCache::GetInt("match");
  try {
    (void)DataCache::GetObject<engine::Vector3>("units");
  } catch (const sdk::DataFormatError&) {
  }
  DataCache::SetInt("coins", 1);
  DataCache::Save();
  engine::PreferenceStore::Close();
  return 0;
}
