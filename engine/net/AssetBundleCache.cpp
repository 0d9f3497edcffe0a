/*
 * Maps a bundle name and version to a file under one root folder, and tests, writes and removes
 * such files. All paths come from FolderFor and PathFor, so storing and looking up agree on the
 * place. The root is static state shared by all callers and has to be set before a path is asked
 * for.
 */
#include "engine/net/AssetBundleCache.h"

#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "engine/core/StaticState.h"

namespace engine {
namespace {

// Initialised at program start for its side effect: it registers the reset that empties the root.
const bool g_resetRegistered = StaticState::AddResetForTests(&AssetBundleCache::ResetForTests);

std::string Hex(uint64_t value, int digits) {
  // Room for 16 hex digits, the most 64 bits need, and the closing zero.
  char text[17];
  std::snprintf(text, sizeof text, "%0*llx", digits, static_cast<unsigned long long>(value));
  return text;
}

// FNV-1a, 64 bits: stable across runs and builds, unlike std::hash.
uint64_t NameHash(const std::string& name) {
  uint64_t hash = 14695981039346656037ull;
  // Unsigned, so bytes from 128 up are not sign-extended into the upper bits of the hash.
  for (unsigned char c : name) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  return hash;
}

}  // namespace

void AssetBundleCache::SetRoot(std::filesystem::path root) { _root = std::move(root); }

std::filesystem::path AssetBundleCache::FolderFor(const std::string& name) {
  if (!ready()) throw std::logic_error("the asset bundle cache has no folder");
  return _root / Hex(NameHash(name), 16);
}

std::filesystem::path AssetBundleCache::PathFor(const std::string& name, uint32_t version) {
  // Version 26 becomes "0000001a.bundle".
  return FolderFor(name) / (Hex(version, 8) + ".bundle");
}

bool AssetBundleCache::IsVersionCached(const std::string& name, uint32_t version) {
  std::error_code error;
  // ready() comes first because PathFor throws without a root. A file system error counts as not
  // cached.
  return ready() && std::filesystem::is_regular_file(PathFor(name, version), error);
}

void AssetBundleCache::Store(const std::string& name, uint32_t version, const std::string& bytes) {
  std::filesystem::path file = PathFor(name, version);
  std::error_code error;
  // The error is not looked at here: without the folder the stream cannot open, and the check
  // after close reports it.
  std::filesystem::create_directories(file.parent_path(), error);
  std::filesystem::path partial = file;
  partial += ".partial";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a full disk may show only now; the check has to come after
    // it.
    out.close();
    if (!out) {
      std::filesystem::remove(partial, error);
      throw std::runtime_error("cannot write the asset bundle cache file " + file.string());
    }
  }
  // Both names are in one folder, so this replaces an earlier file of that version in one step.
  std::filesystem::rename(partial, file, error);
  if (error) {
    std::filesystem::remove(partial, error);
    throw std::runtime_error("cannot write the asset bundle cache file " + file.string());
  }
}

void AssetBundleCache::ClearAllCachedVersions(const std::string& name) {
  if (!ready()) return;
  std::error_code error;
  // Also takes leftover partial files; a folder that does not exist is no error.
  std::filesystem::remove_all(FolderFor(name), error);
}

}  // namespace engine
