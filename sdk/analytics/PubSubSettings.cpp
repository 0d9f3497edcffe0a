/*
 * Finds the publisher settings in a fixed order: the file named by the environment variable, then
 * the packaged asset, then the built-in defaults with a warning. Both readings use the fields
 * named in Register, so a new member must be added there to be read from either.
 */
#include "sdk/analytics/PubSubSettings.h"

#include <cstdlib>

#include "engine/core/Debug.h"
#include "engine/core/LoadContext.h"
#include "engine/core/LoadError.h"
#include "engine/core/Resources.h"
#include "engine/core/TypeRegistry.h"

namespace sdk {

void PubSubSettings::Register() {
  engine::TypeRegistry::Instance()
      .Register<PubSubSettings, engine::Asset>("Sdk.Analytics.PubSubSettings")
      .Field("keyFilePassword", &PubSubSettings::keyFilePassword)
      .Field("serviceAccount", &PubSubSettings::serviceAccount)
      .Field("pubSubEndpoint", &PubSubSettings::pubSubEndpoint)
      .Field("tokenEndpoint", &PubSubSettings::tokenEndpoint)
      .Field("scope", &PubSubSettings::scope)
      .Field("caBundle", &PubSubSettings::caBundle)
      .Field("outbox", &PubSubSettings::outbox);
}

std::shared_ptr<PubSubSettings> PubSubSettings::Load() {
  try {
    // A variable set to an empty string counts as not set.
    if (const char* file = std::getenv(ENVIRONMENT_VARIABLE.c_str()); file && *file) {
      auto settings = std::make_shared<PubSubSettings>();
      engine::TypeRegistry& registry = engine::TypeRegistry::Instance();
      engine::LoadContext context;
      context.file = file;
      // The fields are applied over a default-built object, which is how a member missing from the
      // file keeps its default.
      registry.ApplyFields(*settings, *registry.Find<PubSubSettings>(), engine::Resources::ParseFile(file), context);
      return settings;
    }
    // A null asset is no error and falls through to the warning and the defaults.
    if (auto asset = engine::Resources::LoadAsset<PubSubSettings>(ASSET)) return asset;
  } catch (const engine::LoadError& e) {
    // The parser's own text quotes what it read last, which may be the password.
    throw engine::LoadError(e.file(), e.jsonPath(), "valid publisher settings");
  }
  engine::Debug::LogWarning("PubSubSettings: " + (engine::Resources::root() / (ASSET + ".json")).string() +
                            " is missing; using the built-in publisher settings instead");
  return std::make_shared<PubSubSettings>();
}

}  // namespace sdk
