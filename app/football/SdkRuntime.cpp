#include "SdkRuntime.h"

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/LoadError.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "sdk/analytics/AnalyticsTypes.h"
#include "sdk/analytics/SharedDataVersionSaver.h"
#include "sdk/analytics/VantorerChecker.h"
#include "sdk/services/MainThreadExecutor.h"
#include "sdk/services/ServicesManager.h"

void SdkRuntime::RegisterStartHooks() {
  sdk::VantorerChecker::AddStartHook();
  sdk::SharedDataVersionSaver::AddStartHook();
}

void SdkRuntime::StartServices(engine::Scene& scene) {
  // Answers from other threads (the advertising id, HTTP) reach the frames
  // through the executor, whose host only the main thread can make.
  sdk::MainThreadExecutor::initMainThread(true);
  sdk::ServicesManager::Register();
  sdk::RegisterAnalyticsTypes();
  auto settings = engine::Resources::LoadAsset<sdk::ServicesManagerSettings>(ServicesSettingsPath);
  if (!settings) {
    throw engine::LoadError((engine::Resources::root() / ServicesSettingsPath).string() + ".json", "$",
                            "the services list");
  }
  engine::GameObject& holder = scene.CreateGameObject("ServicesManager");
  scene.DontDestroyOnLoad(holder);
  // Its settings are in place before OnCreate starts the services.
  auto manager = std::make_unique<sdk::ServicesManager>();
  manager->SetSettings(std::move(settings));
  holder.AddComponent(std::move(manager));
}
