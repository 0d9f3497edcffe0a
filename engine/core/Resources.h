#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Template.h"
#include "platform/json/Json.h"

namespace engine {

class Object;
struct TypeInfo;

// The app's resource folder: settings assets ("Analytics/AnalyticsConfig" is
// the file Analytics/AnalyticsConfig.json), templates and the read-only
// packaged files. Loaded assets are cached for the run.
class Resources {
 public:
  // The folder given with --resources, else $FOOTBALL_RESOURCES, else
  // "resources" next to the executable, else ./resources.
  static void SetRoot(std::filesystem::path root);
  static const std::filesystem::path& root();

  // The settings asset at `path`, or null when there is no such file.
  // Throws LoadError for a file that is not valid for T.
  template <class T>
  static std::shared_ptr<T> LoadAsset(std::string_view path);
  static std::shared_ptr<Object> LoadAsset(std::string_view path, const TypeInfo& type);

  // Throws LoadError when the template is missing or not valid JSON.
  static TemplateRef LoadTemplate(std::string_view name);
  // Every template loaded so far, by name.
  static std::vector<TemplateRef> LoadedTemplates();

  // A JSON file under the resource folder, or nothing when absent; throws
  // LoadError when it is not valid JSON.
  static std::optional<platform::Json> ReadJson(std::string_view relativePath);
  static platform::Json ParseFile(const std::filesystem::path& file);

  // A file of resources/packaged/, or nothing when absent.
  static std::optional<std::string> ReadPackagedFile(std::string_view name);

  // Forgets cached assets and templates (tests switch folders).
  static void ClearCache();
};

}  // namespace engine

#include "engine/core/TypeRegistry.h"

namespace engine {
template <class T>
std::shared_ptr<T> Resources::LoadAsset(std::string_view path) {
  const TypeInfo* type = TypeRegistry::Instance().Find<T>();
  if (!type) throw std::logic_error("LoadAsset: type is not registered");
  return std::dynamic_pointer_cast<T>(LoadAsset(path, *type));
}
}  // namespace engine
