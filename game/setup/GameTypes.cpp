/*
 * Registers the types that scene data refers to, loads the game's scene, and can test the
 * resources without starting a game. Loading and checking both call RegisterGameTypes before they
 * touch a scene file, because the loader builds objects from registered types. Problems with the
 * screens' texts surface in the check as a LoadError that names the file and the place in it.
 */
#include "game/setup/GameTypes.h"

#include "engine/anim/AnimTypes.h"
#include <set>
#include <string>

#include "engine/core/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/LoadError.h"
#include "engine/core/MeshRenderer.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneLoader.h"
#include "engine/fx/FxTypes.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavTypes.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/ui/UiTypes.h"

#include "game/ball/Ball.h"
#include "game/ball/Goal.h"
#include "game/ball/GoalManager.h"
#include "game/cheats/LoadBossFightCommand.h"
#include "game/cheats/UnlimitedCoinsCommand.h"
#include "game/cheats/UnlockAllCharactersCommand.h"
#include "game/enemies/EnemySpawner.h"
#include "game/flow/CoinManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameSaver.h"
#include "game/ui/CameraController.h"
#include "game/ui/TutorialManager.h"
#include "game/ui/UiManager.h"
#include "game/units/AnimatorEvents.h"
#include "game/units/HeavyBehaviour.h"
#include "game/units/LightBehaviour.h"
#include "game/units/MergeBahaviour.h"
#include "game/units/MergeManager.h"
#include "game/units/PlayerManager.h"
#include "game/units/PlayerStats.h"
#include "platform/json/Json.h"
#include "sdk/console/ingame/InGameConsoleAutoSetup.h"
#include "sdk/content/LocalizedTextBehaviour.h"
#include "sdk/content/LocalizedTranslate.h"
#include "sdk/services/ShellStaticData.h"

namespace game {

// A new component class that the scene or a template names needs its Register call here.
// LoadBossFightCommand::Register differs from the components: it declares a console command.
void RegisterGameTypes() {
  engine::RegisterPhysicsTypes();
  engine::RegisterNavTypes();
  engine::RegisterAnimTypes();
  engine::RegisterFxTypes();
  engine::RegisterUiTypes();
  engine::Camera::Register();
  engine::MeshRenderer::Register();
  PlayerStats::Register();
  PlayerBehaviour::Register();
  HeavyBehaviour::Register();
  LightBehaviour::Register();
  AnimatorEvents::Register();
  PlayerManager::Register();
  MergeBahaviour::Register();
  MergeManager::Register();
  Ball::Register();
  Goal::Register();
  GoalManager::Register();
  EnemySpawner::Register();
  CoinManager::Register();
  GameSaver::Register();
  GameManager::Register();
  UiManager::Register();
  TutorialManager::Register();
  CameraController::Register();
  sdk::InGameConsoleAutoSetup::Register();
  sdk::LocalizedTextBehaviour::Register();
  LoadBossFightCommand::Register();
  UnlimitedCoinsCommand::Register();
  UnlockAllCharactersCommand::Register();
}

}  // namespace game

namespace game {

// Returns normally when the texts, the scene and the templates reached from it all load; the first
// failure leaves as an exception.
void CheckGameResources() {
  // A local engine takes everything built below, so no caller's scene is filled by the check.
  engine::Engine scratch;
  RegisterGameTypes();
  // Without the screens' texts every label shows its key.
  const std::string shellData = "ShellData/ShellStaticData";
  const std::string shellFile = (engine::Resources::root() / (shellData + ".json")).string();
  // RegisterGameTypes does not cover this type, so it is registered here before LoadAsset asks for
  // it.
  sdk::ShellStaticData::Register();
  std::shared_ptr<sdk::ShellStaticData> shell = engine::Resources::LoadAsset<sdk::ShellStaticData>(shellData);
  if (!shell) throw engine::LoadError(shellFile, "$", "the file, which holds the screens' texts");
  bool textsRead = false;
  try {
    // Text that does not parse and JSON that is not an object both leave textsRead false and end
    // in the same LoadError below.
    textsRead = platform::ParseJson(shell->Get(GameTranslationsPath, "")).is_object();
  } catch (const platform::JsonParseError&) {
  }
  if (!textsRead) {
    throw engine::LoadError(shellFile, std::string("$.data[\"") + GameTranslationsPath + "\"]",
                            "the screens' texts as a JSON object in a string");
  }
  // Comes before the template loop, which starts from the templates that loading the scene brought
  // in.
  engine::SceneLoader::LoadFile(scratch.scene(), engine::Resources::root() / "Scenes/Pitch.json");
  // Building a template loads the templates it names: go on until no new one shows up.
  std::set<std::string> built;
  for (bool more = true; more;) {
    more = false;
    for (const engine::TemplateRef& loaded : engine::Resources::LoadedTemplates()) {
      // Names already built are skipped. If the scene names A and A names B, building A loads B, a
      // later pass at the latest builds B, and the pass that finds nothing new ends the loop.
      if (!built.insert(loaded->name()).second) continue;
      more = true;
      engine::SceneLoader::Build(scratch.scene(), loaded->description(), loaded->file(), nullptr);
    }
  }
}

// The order matters: types are registered and the translations set up before the scene file is
// read, and the navigation mesh is built last, once the scene's objects exist.
void LoadGameScene(engine::Scene& scene) {
  RegisterGameTypes();
  sdk::InGameConsoleAutoSetup::Install(scene);
  // The screens' texts translate themselves on their first frame.
  sdk::LocalizedTranslate::Init(std::nullopt, std::string(GameTranslationsPath));
  engine::SceneLoader::LoadFile(scene, engine::Resources::root() / GameScenePath);
  engine::NavMesh::Build();
}

}  // namespace game
