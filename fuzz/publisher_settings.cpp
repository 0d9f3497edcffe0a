// The publisher settings file that FOOTBALL_PUBSUB_SETTINGS names: it loads
// or is refused with a LoadError that never quotes the file's text (it may
// hold the key file's password).
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "FuzzSetup.h"
#include "engine/core/LoadError.h"
#include "sdk/analytics/PubSubSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string file = [] {
    std::string path = (fuzz::Setup().folder() / "pubsub-settings.json").string();
    sdk::PubSubSettings::Register();
    setenv(sdk::PubSubSettings::ENVIRONMENT_VARIABLE.c_str(), path.c_str(), 1);
    return path;
  }();
  std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                static_cast<std::streamsize>(size));
  try {
    (void)sdk::PubSubSettings::Load();
  } catch (const engine::LoadError& e) {
    if (std::string(e.what()).find("valid publisher settings") == std::string::npos) std::abort();
  }
  return 0;
}
