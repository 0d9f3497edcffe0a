// A JSON file as the scene and template loader and the settings assets take
// it: loaded as a scene, instantiated as a template and applied to every
// settings asset class, then played for a few frames with the game's classes.
#include <cstdint>

#include "FuzzSetup.h"
#include "engine/core/Asset.h"
#include "engine/core/Engine.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/core/LoadContext.h"
#include "engine/core/Object.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/Template.h"
#include "engine/core/TypeRegistry.h"
#include "game/setup/GameTypes.h"
#include "platform/json/Json.h"
#include "sdk/services/TypesGetter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Setup();
  static const bool registered = (game::RegisterGameTypes(), true);
  (void)registered;
  platform::Json json;
  try {
    json = platform::ParseJson(fuzz::Text(data, size));
  } catch (const platform::JsonParseError&) {
    return 0;
  }

  auto& registry = engine::TypeRegistry::Instance();
  const engine::TypeInfo& assetType = *registry.Find<engine::Asset>();
  for (const engine::TypeInfo* type : sdk::TypesGetter::GetTypesThatImplementsInterface(assetType)) {
    engine::LoadContext context;
    context.file = "fuzz.json";
    auto asset = type->factory();
    try {
      registry.ApplyFields(*asset, *type, json, context);
    } catch (const engine::LoadError&) {
    }
  }

  engine::Engine engine;
  try {
    engine::SceneLoader::Load(engine.scene(), json, "fuzz.json");
  } catch (const engine::LoadError&) {
  }
  try {
    engine::Object::Instantiate(engine::Template("Fuzz", "fuzz.json", json), engine::Vector3::zero(),
                                engine::Quaternion::identity());
  } catch (const engine::LoadError&) {
  }
  engine::HeadlessRunner(engine, 1.0f / 60).Run(3);
  return 0;
}
