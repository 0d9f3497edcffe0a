/*
 * Turns a zip archive held in memory into a bundle of named byte strings, and refuses the whole
 * archive on the first thing that does not fit. Loading checks in stages: the zip structure, each
 * entry's name, the manifest, then the declared sizes of the listed assets, and only then are the
 * assets inflated. After that the archive is closed and the bundle serves from its own maps, one
 * with the inflated contents and one with the copies already handed out.
 */
#include "engine/net/AssetBundle.h"

#include <zip.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>

#include "platform/json/Json.h"
#include "platform/json/JsonParseError.h"

namespace engine {
namespace {

struct ArchiveCloser {
  void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct EntryCloser {
  void operator()(zip_file_t* file) const { zip_fclose(file); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;

[[noreturn]] void Refuse(const std::string& why) { throw std::invalid_argument("asset bundle: " + why); }

// libzip borrows the buffer instead of copying it, so `bytes` must outlive the returned archive.
Archive Open(const std::string& bytes) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  if (!source) Refuse("cannot read the bytes");
  zip_t* archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
  if (!archive) {
    // A successful open takes over the source; after a failed one it still belongs to us.
    zip_source_free(source);
    // Copied before zip_error_fini, which may free the text.
    std::string why = zip_error_strerror(&error);
    zip_error_fini(&error);
    Refuse("not a zip archive (" + why + ")");
  }
  zip_error_fini(&error);
  return Archive(archive);
}

// `size` is the entry's declared size and is allocated up front, so callers check it against their
// limit first.
std::string Read(zip_t* archive, zip_uint64_t index, zip_uint64_t size, const std::string& name) {
  std::unique_ptr<zip_file_t, EntryCloser> file(zip_fopen_index(archive, index, 0));
  if (!file) Refuse("cannot open the entry " + name);
  std::string bytes(size, '\0');
  zip_int64_t read = size == 0 ? 0 : zip_fread(file.get(), bytes.data(), size);
  if (read < 0 || static_cast<zip_uint64_t>(read) != size) Refuse("the entry " + name + " is damaged");
  // Reading on to the end makes libzip check the CRC, and shows an entry
  // that inflates to more than its header declares.
  char beyond;
  if (zip_fread(file.get(), &beyond, 1) != 0) Refuse("the entry " + name + " is damaged");
  return bytes;
}

}  // namespace

bool AssetBundle::IsSafeEntryName(const std::string& name) {
  if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos ||
      name.find(':') != std::string::npos || name.find('\0') != std::string::npos) {
    return false;
  }
  // "levels/" is checked as "levels", since the final slash would otherwise count against it.
  std::string trimmed = name.back() == '/' ? name.substr(0, name.size() - 1) : name;  // a folder entry
  std::istringstream parts(trimmed);
  for (std::string part; std::getline(parts, part, '/');) {
    if (part.empty() || part == "." || part == "..") return false;
  }
  // getline gives no empty part after a final slash: "a//" is trimmed to "a/" and yields only "a",
  // so the loop passes it and this test refuses it.
  return !trimmed.empty() && trimmed.back() != '/';
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromMemory(std::string bytes) {
  Archive archive = Open(bytes);
  zip_int64_t count = zip_get_num_entries(archive.get(), 0);
  std::map<std::string, std::pair<zip_uint64_t, zip_uint64_t>> entries;  // name -> index, size
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t stat;
    if (zip_stat_index(archive.get(), static_cast<zip_uint64_t>(i), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME) ||
        !(stat.valid & ZIP_STAT_SIZE)) {
      Refuse("an entry cannot be read");
    }
    std::string name = stat.name;
    if (!IsSafeEntryName(name)) Refuse("the entry name \"" + name + "\" leaves the bundle's folder");
    // When two entries share a name, the later index replaces the earlier one.
    entries[name] = {static_cast<zip_uint64_t>(i), stat.size};
  }
  auto manifestEntry = entries.find(ManifestName);
  if (manifestEntry == entries.end()) Refuse(std::string("no ") + ManifestName);
  // The limit is 1 MiB (1048576 bytes), tested before Read allocates that much.
  if (manifestEntry->second.second > 1 << 20) Refuse(std::string(ManifestName) + " is too large");
  platform::Json manifest;
  // Only parse errors are reworded here; a refusal from Read passes through with its own reason.
  try {
    manifest = platform::ParseJson(
        Read(archive.get(), manifestEntry->second.first, manifestEntry->second.second, ManifestName));
  } catch (const platform::JsonParseError&) {
    Refuse(std::string(ManifestName) + " is not JSON");
  }
  // The object test comes first, so the keys are looked up only in an object.
  if (!manifest.is_object() || !manifest["name"].is_string() || !manifest["assets"].is_array()) {
    Refuse(std::string(ManifestName) + " needs a \"name\" text and an \"assets\" list");
  }
  auto bundle = std::make_shared<AssetBundle>();
  bundle->_name = manifest["name"].get<std::string>();
  size_t total = 0;
  std::set<std::string> listed;
  for (const platform::Json& asset : manifest["assets"]) {
    if (!asset.is_string()) Refuse("an asset name is not a text");
    std::string name = asset.get<std::string>();
    auto entry = entries.find(name);
    if (entry == entries.end() || name == ManifestName) Refuse("the listed asset \"" + name + "\" is not in the archive");
    // A repeated name is skipped before the sum, so it counts once towards the limit and appears
    // once in the list.
    if (!listed.insert(name).second) continue;  // listed again
    total += entry->second.second;
    // The entry's own size is tested as well because the sum can wrap: with 64-bit sizes, a total
    // of 10 plus a declared 2^64 - 5 gives 5, which would pass alone.
    if (entry->second.second > MaxContentBytes || total > MaxContentBytes) Refuse("the assets are too large");
    bundle->_assetNames.push_back(name);
  }
  for (const std::string& name : bundle->_assetNames) {
    const auto& [index, size] = entries[name];
    bundle->_contents[name] = Read(archive.get(), index, size, name);
  }
  return bundle;
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("asset bundle: cannot read " + file.string());
  return LoadFromMemory(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
}

std::vector<std::string> AssetBundle::GetAllAssetNames() const { return _assetNames; }

// The first load copies the bytes into a shared string and later loads return that same pointer.
// As _loaded is searched first, an asset loaded before Unload(false) can still be fetched, though
// Contains() is then false for it.
std::shared_ptr<const std::string> AssetBundle::LoadAsset(const std::string& assetName) {
  if (auto loaded = _loaded.find(assetName); loaded != _loaded.end()) return loaded->second;
  auto content = _contents.find(assetName);
  if (content == _contents.end()) throw std::out_of_range("asset bundle " + _name + " holds no asset " + assetName);
  auto asset = std::make_shared<const std::string>(content->second);
  _loaded[assetName] = asset;
  return asset;
}

// Callers that hold a loaded asset keep its bytes through their own shared_ptr, even when _loaded
// is cleared. The name and the asset list stay.
void AssetBundle::Unload(bool unloadAllLoadedObjects) {
  _contents.clear();
  if (unloadAllLoadedObjects) _loaded.clear();
}

}  // namespace engine
