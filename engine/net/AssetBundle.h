#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// A bundle of named assets downloaded as one file: a zip archive whose entry
// "bundle.json" is the manifest
//
//   {"name": "levels", "assets": ["levels/a.json", "sprites/b.png"]}
//
// and whose other entries are the files it lists. Every entry name is a
// relative path that stays inside the archive's folder: a name that is
// absolute, holds a "..", "." or empty part, a backslash or a drive colon
// makes the whole archive invalid, so no reader can write or read outside
// its folder with it. Main thread.
class AssetBundle {
 public:
  static constexpr const char* ManifestName = "bundle.json";
  // Bytes of all listed assets together, after decompression: a larger
  // archive is refused before anything is inflated.
  static constexpr size_t MaxContentBytes = size_t(256) << 20;

  // std::invalid_argument with the reason for bytes that are no such bundle.
  static std::shared_ptr<AssetBundle> LoadFromMemory(std::string bytes);
  // std::runtime_error when the file cannot be read, else as LoadFromMemory.
  static std::shared_ptr<AssetBundle> LoadFromFile(const std::filesystem::path& file);

  // True for a name that may stand in an archive (see above).
  static bool IsSafeEntryName(const std::string& name);

  const std::string& name() const { return _name; }
  std::vector<std::string> GetAllAssetNames() const;  // in manifest order
  bool Contains(const std::string& assetName) const { return _contents.contains(assetName); }

  // The asset's bytes; the bundle keeps what it handed out until unloaded.
  // std::out_of_range for a name it does not hold (or after Unload).
  std::shared_ptr<const std::string> LoadAsset(const std::string& assetName);
  size_t loadedAssetCount() const { return _loaded.size(); }

  // Drops the archive's contents; with unloadAllLoadedObjects also every
  // asset loaded from it.
  void Unload(bool unloadAllLoadedObjects);

 private:
  std::string _name;
  std::vector<std::string> _assetNames;
  std::map<std::string, std::string> _contents;
  std::map<std::string, std::shared_ptr<const std::string>> _loaded;
};

}  // namespace engine
