#pragma once

#include <optional>
#include <vector>

#include "GameTest.h"
#include "engine/core/Application.h"
#include "engine/core/Camera.h"
#include "engine/input/Input.h"
#include "engine/input/PointerSource.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/ui/ScreenRect.h"
#include "game/enemies/EnemySpawner.h"
#include "game/flow/CoinManager.h"
#include "game/units/HeavyBehaviour.h"
#include "game/units/LightBehaviour.h"
#include "game/units/MergeBahaviour.h"
#include "game/units/MergeManager.h"
#include "game/units/PlayerBehaviour.h"
#include "game/units/PlayerManager.h"
#include "sdk/data/DataCache.h"

// What a player sees and touches, shared by the campaign tests of the game and the app.
namespace campaign {

inline engine::Vector2 OnScreen(const engine::Vector3& world) {
  return engine::Camera::main()->WorldToScreenPoint(world);
}

inline engine::Vector2 Centre(const engine::Button& button) {
  return button.GetComponent<engine::ScreenRect>()->pixelRect().center();
}

inline bool Shown(const engine::Scene& scene, const char* path) {
  engine::GameObject* go = scene.Find(path);
  return go && go->activeInHierarchy();
}

// The own units on the pitch; the player manager lists them only from the next match start.
inline std::vector<game::PlayerBehaviour*> OwnUnits() {
  std::vector<game::PlayerBehaviour*> own;
  for (auto* unit : engine::Engine::Current().scene().FindObjectsOfType<game::PlayerBehaviour>()) {
    if (unit->CurrentTeam() == game::Team::ALLY && !unit->gameObject().isDestroyPending()) own.push_back(unit);
  }
  return own;
}

inline bool IsNormalUnit(game::PlayerBehaviour* unit) {
  return !dynamic_cast<game::HeavyBehaviour*>(unit) && !dynamic_cast<game::LightBehaviour*>(unit);
}

inline engine::Vector3 SavedUnits() { return sdk::DataCache::GetObject<engine::Vector3>("units"); }

}  // namespace campaign

// The game booted on saved progress, played through the pointer and the screens' buttons.
class CampaignTest : public GameTest {
 protected:
  struct Progress {
    int coins = 0;
    int league = 0;
    int match = 0;
    std::optional<engine::Vector3> units;
  };

  // Writes the progress into the fresh data folder before the game boots.
  static void Save(const Progress& progress) {
    sdk::DataCache::Init();
    sdk::DataCache::SetInt("coins", progress.coins);
    sdk::DataCache::SetInt("league", progress.league);
    sdk::DataCache::SetInt("match", progress.match);
    if (progress.units) sdk::DataCache::SetObject("units", *progress.units);
  }

  // The app goes to the background and is killed, then starts again on the same data folder.
  void RestartApp(uint32_t seed = 2) {
    engine::Application::NotifyFocus(false);
    engine.reset();
    engine::PreferenceStore::Close();
    engine::PreferenceStore::Open(dataFolder.path());
    engine = std::make_unique<engine::Engine>();
    Boot(seed);
  }

  // One pointer event per frame, as a finger gives them.
  void Press(const engine::Vector3& world) {
    engine::Input::pointer().Press(campaign::OnScreen(world));
    Step();
  }
  void MoveTo(const engine::Vector3& world) {
    engine::Input::pointer().Move(campaign::OnScreen(world));
    Step();
  }
  void Release() {
    engine::Input::pointer().Release();
    Step();
  }
  // Where to touch a unit: its body, above its feet, as the bot does.
  static engine::Vector3 Body(const game::PlayerBehaviour& unit) {
    return unit.transform().position() + engine::Vector3{0, 0.5f, 0};
  }

  // Starts the match and lets `winner` score the one goal.
  void PlayMatch(game::Team winner) {
    ButtonAt("UI/HomeScreen/StartButton").Click();
    Step();
    root().GoalManager()->ScoreGoal(winner);
    Step();
  }

  bool Shown(const char* path) { return campaign::Shown(scene(), path); }
  game::MergeManager& merge() { return *root().MergeManager(); }
  game::EnemySpawner& spawner() { return *root().EnemySpawner(); }
  int coins() { return root().CoinManager()->CurrentCoins(); }
};
