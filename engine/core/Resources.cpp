/*
 * Finds the resource folder and loads settings assets, templates and packaged files from it. The
 * root and the caches live in one state object behind a mutex. The caching loaders look up under
 * the lock, read and parse without it, then lock again to store the result. The mutex is not
 * recursive and root() takes it, so code that holds it must not call root() or a loader.
 */
#include "engine/core/Resources.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "engine/core/LoadError.h"
#include "engine/core/TypeRegistry.h"

namespace engine {
namespace {

struct ResourceState {
  std::mutex mutex;  // guards everything below; assets may be loaded off the main thread
  std::filesystem::path root;
  bool rootSet = false;
  std::map<std::string, std::shared_ptr<Object>, std::less<>> assets;
  // Reverse of assets, for AssetPath. The shared pointers above keep these addresses from being
  // reused, so both maps are filled and cleared together.
  std::map<const Object*, std::string> assetPaths;
  std::map<std::string, TemplateRef, std::less<>> templates;
};

ResourceState& State() {
  static ResourceState state;
  return state;
}

std::filesystem::path DefaultRoot() {
  if (const char* env = std::getenv("FOOTBALL_RESOURCES"); env && *env) return env;
  char buffer[4096];
  // readlink adds no terminating zero, so the string is built from the returned length. A failure
  // gives -1 and falls through to the relative folder.
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
  if (n > 0) {
    std::filesystem::path beside = std::filesystem::path(std::string(buffer, static_cast<size_t>(n))).parent_path() /
                                   "resources";
    if (std::filesystem::is_directory(beside)) return beside;
  }
  return "resources";
}

// Resource paths are relative and stay inside the folder.
bool IsSafeRelative(std::string_view path) {
  // Judged from the text alone: "a/../b" is refused although it would end inside the folder.
  std::filesystem::path p(path);
  if (p.empty() || p.is_absolute()) return false;
  for (const auto& part : p) {
    if (part == "..") return false;
  }
  return true;
}

std::optional<std::string> ReadText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

void Resources::SetRoot(std::filesystem::path root) {
  ResourceState& state = State();
  std::lock_guard lock(state.mutex);
  state.root = std::move(root);
  state.rootSet = true;
  // Cache keys are relative to the root, so entries kept from the former folder would answer for
  // the new one.
  state.assets.clear();
  state.assetPaths.clear();
  state.templates.clear();
}

const std::filesystem::path& Resources::root() {
  ResourceState& state = State();
  std::lock_guard lock(state.mutex);
  if (!state.rootSet) {
    state.root = DefaultRoot();
    state.rootSet = true;
  }
  return state.root;
}

platform::Json Resources::ParseFile(const std::filesystem::path& file) {
  auto text = ReadText(file);
  if (!text) throw LoadError(file.string(), "$", "a readable file");
  try {
    return platform::ParseJson(*text);
  } catch (const platform::JsonParseError& e) {
    throw LoadError(file.string(), e.jsonPath(), std::string("valid JSON (") + e.what() + ")");
  }
}

std::optional<platform::Json> Resources::ReadJson(std::string_view relativePath) {
  // A refused path looks the same to the caller as an absent file: nothing, rather than an error.
  if (!IsSafeRelative(relativePath)) return std::nullopt;
  std::filesystem::path file = root() / relativePath;
  if (!std::filesystem::is_regular_file(file)) return std::nullopt;
  return ParseFile(file);
}

std::shared_ptr<Object> Resources::LoadAsset(std::string_view path, const TypeInfo& type) {
  ResourceState& state = State();
  {
    std::lock_guard lock(state.mutex);
    // The cached object is returned whatever `type` says; the cast in the typed overload turns a
    // mismatch into null.
    if (auto it = state.assets.find(path); it != state.assets.end()) return it->second;
  }
  auto json = ReadJson(std::string(path) + ".json");
  if (!json) return nullptr;
  if (!type.factory) throw std::logic_error("asset class " + type.fullName + " cannot be created");
  std::shared_ptr<Object> asset(type.factory().release());
  LoadContext context;
  context.file = (root() / (std::string(path) + ".json")).string();
  TypeRegistry::Instance().ApplyFields(*asset, type, *json, context);
  std::lock_guard lock(state.mutex);
  // Another thread may have stored the same path in the meantime. emplace then keeps the first
  // object and this copy is dropped, so that callers share one.
  auto [it, inserted] = state.assets.emplace(std::string(path), asset);
  if (inserted) state.assetPaths[asset.get()] = std::string(path);
  return it->second;
}

TemplateRef Resources::LoadTemplate(std::string_view name) {
  ResourceState& state = State();
  {
    std::lock_guard lock(state.mutex);
    if (auto it = state.templates.find(name); it != state.templates.end()) return it->second;
  }
  std::string relative = "Templates/" + std::string(name) + ".json";
  std::filesystem::path file = root() / relative;
  // The name goes through ReadJson's path check, so "../x" also ends in the LoadError below.
  auto json = ReadJson(relative);
  if (!json) throw LoadError(file.string(), "$", "an existing template file");
  auto loaded = std::make_shared<const Template>(std::string(name), file.string(), std::move(*json));
  std::lock_guard lock(state.mutex);
  return state.templates.emplace(std::string(name), loaded).first->second;
}

std::vector<TemplateRef> Resources::LoadedTemplates() {
  ResourceState& state = State();
  std::lock_guard lock(state.mutex);
  std::vector<TemplateRef> loaded;
  for (const auto& [name, loadedTemplate] : state.templates) loaded.push_back(loadedTemplate);
  return loaded;
}

std::optional<std::string> Resources::ReadPackagedFile(std::string_view name) {
  if (!IsSafeRelative(name)) return std::nullopt;
  return ReadText(root() / "packaged" / name);
}

void Resources::ClearCache() {
  // Objects that callers still hold stay alive, but AssetPath no longer knows them. The chosen
  // root is kept.
  ResourceState& state = State();
  std::lock_guard lock(state.mutex);
  state.assets.clear();
  state.assetPaths.clear();
  state.templates.clear();
}

namespace codec_detail {
std::string AssetPath(const Object* asset) {
  ResourceState& state = State();
  std::lock_guard lock(state.mutex);
  auto it = state.assetPaths.find(asset);
  return it == state.assetPaths.end() ? std::string() : it->second;
}
}  // namespace codec_detail

}  // namespace engine
