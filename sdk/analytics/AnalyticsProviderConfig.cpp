/*
 * Builds the analytics configuration list by merging the asset's JSON with the configuration
 * classes found in the type registry. The first Instance call reads the JSON, turns each entry
 * into an object through its registered factory, then fills in the classes the JSON left out and
 * sorts the result. A missing or rejected asset still yields a full list of default objects. The
 * loaded asset sits in one static pointer with no lock around it.
 */
#include "sdk/analytics/AnalyticsProviderConfig.h"

#include <algorithm>
#include <exception>
#include <typeindex>

#include "engine/core/Debug.h"
#include "engine/core/LoadContext.h"
#include "engine/core/LoadError.h"
#include "engine/core/Resources.h"
#include "engine/core/StaticState.h"
#include "engine/core/TypeRegistry.h"
#include "sdk/services/TypesGetter.h"

namespace sdk {
namespace {

const bool g_resetRegistered =
    engine::StaticState::AddResetForTests([] { AnalyticsProviderConfig::SetInstance(nullptr); });

}  // namespace

// Returns a reference to the static pointer itself, so a later SetInstance changes what the caller
// sees; copy it to keep one asset alive.
const std::shared_ptr<AnalyticsProviderConfig>& AnalyticsProviderConfig::Instance() {
  if (!_instance) InitInstance();
  return _instance;
}

void AnalyticsProviderConfig::SetInstance(std::shared_ptr<AnalyticsProviderConfig> instance) {
  _instance = std::move(instance);
}

void AnalyticsProviderConfig::InitInstance() {
  const std::string relative = filePath + "/" + fileName + ".json";
  std::shared_ptr<AnalyticsProviderConfig> loaded;
  try {
    if (auto json = engine::Resources::ReadJson(relative)) {
      loaded = FromJson(*json, (engine::Resources::root() / relative).string());
    } else {
      engine::Debug::LogWarning("[Analytics] " + (engine::Resources::root() / relative).string() +
                                " is missing; using the built-in configuration instead");
    }
  } catch (const std::exception& e) {
    // One bad entry rejects the whole asset: FromJson throws before `loaded` is assigned, so
    // entries already read are dropped too.
    engine::Debug::LogError(std::string("[Analytics] The analytics configuration is not used: ") + e.what() +
                            "; using the built-in configuration instead");
  }
  if (!loaded) loaded = std::make_shared<AnalyticsProviderConfig>();
  loaded->SetupConfiguration();
  _instance = loaded;
}

std::shared_ptr<AnalyticsProviderConfig> AnalyticsProviderConfig::FromJson(const platform::Json& json,
                                                                           const std::string& file) {
  auto& registry = engine::TypeRegistry::Instance();
  const engine::TypeInfo* base = registry.Find<AnalyticsConfigTemplate>();
  engine::LoadContext context;
  context.file = file;
  if (!json.is_object()) context.Fail("an object");
  auto config = std::make_shared<AnalyticsProviderConfig>();
  // An object without "configurations" is valid and gives an empty list.
  if (!json.contains("configurations")) return config;
  engine::LoadContext::Member list(context, "configurations");
  const platform::Json& entries = json["configurations"];
  if (!entries.is_array()) context.Fail("an array");
  for (size_t i = 0; i < entries.size(); ++i) {
    engine::LoadContext::Member member(context, i);
    const platform::Json& entry = entries[i];
    if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string()) {
      context.Fail("an object with the \"type\" of a configuration class");
    }
    const engine::TypeInfo* type = registry.Find(entry["type"].get<std::string>());
    // The IsA check must come before the static_cast below, which does not verify the class
    // itself.
    if (!type || !base || !type->IsA(*base) || !type->factory) context.Fail("the \"type\" of a configuration class");
    std::shared_ptr<AnalyticsConfigTemplate> made(static_cast<AnalyticsConfigTemplate*>(type->factory().release()));
    // Works on a copy because `json` is const; "type" picks the class and is removed so that only
    // field values reach ApplyFields.
    platform::Json fields = entry;
    fields.erase("type");
    registry.ApplyFields(*made, *type, fields, context);
    config->configurations.push_back(std::move(made));
  }
  return config;
}

// Listed objects are carried over by pointer, so running this again keeps the same objects.
void AnalyticsProviderConfig::SetupConfiguration() { configurations = GetTypesOfAnalyticsConfig(); }

std::vector<std::shared_ptr<AnalyticsConfigTemplate>> AnalyticsProviderConfig::GetTypesOfAnalyticsConfig() const {
  std::vector<std::shared_ptr<AnalyticsConfigTemplate>> found;
  found.reserve(16);
  for (const engine::TypeInfo* type : TypesGetter::GetSdkTypesThatInheritFrom<AnalyticsConfigTemplate>()) {
    if (type->type == typeid(AnalyticsConfigTemplate)) continue;
    // Compares the exact dynamic class, so an entry of a derived class does not stand in for its
    // base. If a class is listed twice, the first entry wins and the later one is dropped.
    auto listed = std::find_if(configurations.begin(), configurations.end(), [type](const auto& entry) {
      return entry && std::type_index(typeid(*entry)) == type->type;
    });
    if (listed != configurations.end()) {
      found.push_back(*listed);
    } else {
      found.emplace_back(static_cast<AnalyticsConfigTemplate*>(type->factory().release()));
    }
  }
  // Equal names keep the order in which the registry returned their classes.
  std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a->Name() < b->Name(); });
  return found;
}

}  // namespace sdk
