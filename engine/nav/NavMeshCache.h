#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavMeshBuildSettings.h"

namespace engine {

// Navigation meshes built once and kept as files named
// navmesh-<hash>.bin, the hash over the boxes, the settings and the builder's
// version: the shipped ones in the resources' NavMesh folder, the ones built
// at run time in the data folder. A file is used only when its key, its
// checksum and every index and count of its tile hold; anything else is built
// again (and written again where the data folder is), never handed to Detour.
class NavMeshCache {
 public:
  using Key = std::array<unsigned char, 32>;

  enum class Source { Built, Resources, DataFolder };

  // Where built meshes are kept; an empty path keeps none (the default).
  static void SetFolder(std::filesystem::path folder);
  static const std::filesystem::path& folder() { return _folder; }

  static Key KeyOf(const std::vector<NavMeshBuilder::Box>& boxes, const NavMeshBuildSettings& settings);
  static std::string FileName(const Key& key);

  // The tile for these boxes, from a sound file when there is one, else built
  // (and kept in the folder); throws what NavMeshBuilder::Build throws.
  static std::vector<unsigned char> Load(const std::vector<NavMeshBuilder::Box>& boxes,
                                         const NavMeshBuildSettings& settings, Source* source = nullptr);

  // A file's bytes for that tile, and back: nullopt for another key, a wrong
  // checksum or a tile that is not sound.
  static std::vector<unsigned char> Encode(const Key& key, std::span<const unsigned char> tile);
  static std::optional<std::vector<unsigned char>> Decode(const Key& key, std::span<const unsigned char> file);

  // Whether Detour may take these bytes as a one-tile mesh: the sizes add up
  // and every polygon, link, detail and tree index stays inside the tile.
  static bool IsSoundTile(std::span<const unsigned char> tile);

  static void ResetForTests();

 private:
  static inline std::filesystem::path _folder;
};

}  // namespace engine
