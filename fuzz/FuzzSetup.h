#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "engine/core/Debug.h"
#include "engine/core/Resources.h"
#include "engine/prefs/PreferenceStore.h"

// What every fuzz target needs once per process: a quiet engine log, the
// repository's resources and a preference store in a folder of its own,
// removed at exit.
namespace fuzz {

class Workspace {
 public:
  Workspace() {
    engine::Debug::SetStderrEnabled(false);
    const char* resources = std::getenv("FOOTBALL_RESOURCES");
    engine::Resources::SetRoot(resources && *resources ? resources : FOOTBALL_SOURCE_DIR "/resources");
    // In memory where there is a tmpfs: the store syncs on every flush.
    std::filesystem::path base = std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                                           : std::filesystem::temp_directory_path();
    std::string pattern = (base / "football-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    _folder = pattern;
    engine::PreferenceStore::Open(_folder);
  }
  ~Workspace() {
    engine::PreferenceStore::Close();
    std::error_code ignored;
    std::filesystem::remove_all(_folder, ignored);
  }
  Workspace(const Workspace&) = delete;
  Workspace& operator=(const Workspace&) = delete;

  const std::filesystem::path& folder() const { return _folder; }

 private:
  std::filesystem::path _folder;
};

inline const Workspace& Setup() {
  static const Workspace workspace;
  return workspace;
}

inline std::string_view Text(const uint8_t* data, size_t size) { return {reinterpret_cast<const char*>(data), size}; }

}  // namespace fuzz
