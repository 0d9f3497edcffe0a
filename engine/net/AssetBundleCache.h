#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace engine {

// The versioned download cache of asset bundles: one folder (the app puts it
// in its data folder), holding for each bundle name the downloaded file of
// each version. A bundle's name never becomes a path: its folder is named by
// a hash of it, and a version file by the version's number, so a name taken
// from a URL cannot reach outside the cache. Main thread.
class AssetBundleCache {
 public:
  // The cache is ready once it has a folder; an empty path makes it not ready.
  static void SetRoot(std::filesystem::path root);
  static bool ready() { return !_root.empty(); }
  static const std::filesystem::path& root() { return _root; }

  // Where that version is kept (std::logic_error when not ready).
  static std::filesystem::path PathFor(const std::string& name, uint32_t version);
  static bool IsVersionCached(const std::string& name, uint32_t version);
  // Writes the file whole (a temporary file renamed into place), so a killed
  // run never leaves half a bundle; std::runtime_error when it cannot.
  static void Store(const std::string& name, uint32_t version, const std::string& bytes);
  // Removes every cached version of that name.
  static void ClearAllCachedVersions(const std::string& name);

  static void ResetForTests() { _root.clear(); }

 private:
  static std::filesystem::path FolderFor(const std::string& name);

  static inline std::filesystem::path _root;
};

}  // namespace engine
