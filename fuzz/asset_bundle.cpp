// Downloaded asset-bundle bytes as AssetBundle takes them: any input either
// loads or is refused with std::invalid_argument, and what loads stays in its
// folder and hands out every asset it lists, each once.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <stdexcept>
#include <string>

#include "FuzzSetup.h"
#include "engine/net/AssetBundle.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::shared_ptr<engine::AssetBundle> bundle;
  try {
    bundle = engine::AssetBundle::LoadFromMemory(std::string(fuzz::Text(data, size)));
  } catch (const std::invalid_argument&) {
    return 0;
  }
  std::set<std::string> seen;
  for (const std::string& name : bundle->GetAllAssetNames()) {
    if (!engine::AssetBundle::IsSafeEntryName(name) || !seen.insert(name).second) std::abort();
    (void)bundle->LoadAsset(name);
  }
  return 0;
}
