/*
 * Brings the game up and takes it down in a fixed order. The constructor settles process-wide
 * state first, from the resource root to the random seed, then boots the engine on the scene and
 * adds the SDK services and the console script. The destructor flushes, quits and tears down, with
 * the store closed last.
 */
#include "GameSession.h"

#include <stdexcept>

#include "ConsoleScript.h"
#include "SdkRuntime.h"
#include "engine/console/Console.h"
#include "engine/core/Application.h"
#include "engine/core/LoadError.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/nav/NavMeshCache.h"
#include "engine/net/AssetBundleCache.h"
#include "engine/net/Network.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "game/flow/GameManager.h"
#include "game/setup/GameTypes.h"
#include "sdk/cloud/logger/OnlineLogger.h"
#include "sdk/services/Singleton.h"

// The install mode goes in first, since the console check depends on it.
void GameSession::CheckCommandLine(const GameOptions& options) {
  engine::Application::platform().installMode = options.installMode;
  ConsoleScript::Check(options.consoleCommands);
}

GameSession::GameSession(const GameOptions& options) : _withSdk(options.withSdk) {
  engine::Console::Instance();  // its log keeps the lines from launch on
  if (!options.resources.empty()) engine::Resources::SetRoot(options.resources);
  if (options.language) engine::Application::platform().systemLanguage = *options.language;
  CheckCommandLine(options);  // before the store is touched
  // A broken install stops here, before the saved progress is opened.
  game::CheckGameResources();
  std::filesystem::path dataDir = options.dataDir.empty() ? engine::PreferenceStore::DefaultFolder() : options.dataDir;
  engine::PreferenceStore::Open(dataDir);
  engine::AssetBundleCache::SetRoot(dataDir / "AssetBundles");
  engine::NavMeshCache::SetFolder(dataDir);
  // Seeded before Boot, so that random numbers drawn while the scene loads belong to the
  // repeatable run too.
  engine::Random::InitState(options.seed);
  if (_withSdk) SdkRuntime::RegisterStartHooks();
  _engine = std::make_unique<engine::Engine>();
  _engine->Boot(game::LoadGameScene);
  _root = game::GameManager::Instance();
  if (!_root) {
    throw engine::LoadError((engine::Resources::root() / game::GameScenePath).string(), "$.objects",
                            "an object with a Football.GameManager component");
  }
  if (_withSdk) SdkRuntime::StartServices(_engine->scene());
  if (!options.consoleCommands.empty()) {
    engine::GameObject& script = _engine->scene().CreateGameObject("ConsoleScript");
    _engine->scene().DontDestroyOnLoad(script);
    script.AddComponent<ConsoleScript>(options.consoleCommands);
  }
}

GameSession::~GameSession() {
  // The focus loss hands over the pending analytics batch, so it must come before
  // FinishPublishing, which waits at most two seconds for the queue to empty.
  engine::Application::NotifyFocus(false);
  if (_withSdk) SdkRuntime::FinishPublishing();
  engine::Application::Quit();
  sdk::Singleton<sdk::OnlineLogger>::Destroy();  // it listens to the engine: gone before it
  _engine.reset();
  if (_withSdk) SdkRuntime::Shutdown();
  // Without the SDK this is the only network shutdown; with it, SdkRuntime::Shutdown has already
  // made the same call.
  engine::Network::Shutdown();  // the engine's own transfers: none may outlive the session
  engine::PreferenceStore::Close();
}

void GameSession::Click(const char* buttonPath) {
  engine::GameObject* go = _engine->scene().Find(buttonPath);
  // A missing object and an object with no Button both end in the logic_error below.
  engine::Button* button = go ? go->GetComponent<engine::Button>() : nullptr;
  if (!button) throw std::logic_error(std::string("no button at ") + buttonPath);
  button->Click();
}
