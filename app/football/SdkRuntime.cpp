#include "SdkRuntime.h"

#include <chrono>
#include <memory>
#include <thread>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/LoadError.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/net/Network.h"
#include "sdk/analytics/AnalyticsProviderConfig.h"
#include "sdk/analytics/AnalyticsTypes.h"
#include "sdk/analytics/HttpClientManager.h"
#include "sdk/analytics/PubSubSettings.h"
#include "sdk/analytics/PubSubWrapper.h"
#include "sdk/analytics/SharedDataVersionSaver.h"
#include "sdk/analytics/VantorerChecker.h"
#include "sdk/cloud/ApplicationSettings.h"
#include "sdk/cloud/WorkspaceSettings.h"
#include "sdk/cloud/logger/OnlineLogger.h"
#include "sdk/services/MainThreadExecutor.h"
#include "sdk/services/ServicesManager.h"

void SdkRuntime::RegisterStartHooks() {
  sdk::OnlineLogger::AddStartHook();  // first, so the other start-up lines reach it
  sdk::VantorerChecker::AddStartHook();
  sdk::SharedDataVersionSaver::AddStartHook();
}

namespace {

// Every SDK settings file read once at start, so a damaged one is named now,
// with what takes its place, and not first on the day it is needed.
void CheckSettingsFiles() {
  sdk::AnalyticsProviderConfig::Instance();
  try {
    sdk::PubSubSettings::Load();
  } catch (const engine::LoadError& e) {
    engine::Debug::LogError(std::string("PubSubSettings: ") + e.what() + "; no events are published instead");
  }
  sdk::WorkspaceSettings::Get();
  sdk::ApplicationSettings::Get();
  sdk::OnlineLogger::CollectorUrl();
  try {
    engine::Resources::LoadTemplate(sdk::VantorerChecker::AndroidWarningTemplate);
  } catch (const engine::LoadError& e) {
    engine::Debug::LogError(std::string("[VantorerChecker] ") + e.what() + "; no staff banner can be shown");
  }
}

}  // namespace

void SdkRuntime::StartServices(engine::Scene& scene) {
  // Answers from other threads (the advertising id, HTTP) reach the frames
  // through the executor, whose host only the main thread can make.
  sdk::MainThreadExecutor::initMainThread(true);
  sdk::ServicesManager::Register();
  sdk::RegisterAnalyticsTypes();
  CheckSettingsFiles();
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

void SdkRuntime::FinishPublishing() {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline =
      Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(QuitSeconds));
  sdk::MainThreadExecutor* executor = sdk::MainThreadExecutor::instance();
  if (!executor) return;
  // An answer's continuation may post the next request (a publish after its
  // token, the outbox's next), so the queue counts as empty only when it
  // stays so over a pump.
  int emptyPumps = 0;
  while (emptyPumps < 2 && Clock::now() < deadline) {
    executor->OnUpdate();
    const bool pending = sdk::HttpClientManager::Instance().QueuedCount() > 0 || sdk::PubSubWrapper::OutboxHoldsRequests();
    emptyPumps = pending ? 0 : emptyPumps + 1;
    if (emptyPumps < 2) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

void SdkRuntime::Shutdown() {
  sdk::PubSubWrapper::CloseOutbox();
  sdk::MainThreadExecutor::Close();
  engine::Network::Shutdown();
}
