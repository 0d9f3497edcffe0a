#pragma once

#include <string>

namespace sdk {

// Writes the selected application's version and build number into shared
// data once the game's scene has been created.
class SharedDataVersionSaver {
 public:
  // Has every engine boot run SaveVersion after its scene loads; once per process.
  static void AddStartHook();
  // Logs an error and writes nothing when the settings select no cached application.
  static void SaveVersion();
  // The application's slug, with ".ota" for a bundle id ending in ".ota".
  static std::string Prefix(const std::string& slug, const std::string& bundleId);
};

}  // namespace sdk
