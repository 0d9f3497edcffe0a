/*
 * Gives the rest of the game one access point to its managers, the phase flags and the stored
 * progress. Instance() returns the root that OnCreate registered, and the accessors hand out the
 * managers wired in through the registered fields. OnStart checks those references, so code that
 * runs earlier can still meet an unset one.
 */
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector3.h"

namespace game {

// Forward declarations suffice for the pointers and references here; a source file that calls into
// a manager includes its header.
class CoinManager;
class EnemySpawner;
class GoalManager;
class MergeManager;
class PlayerManager;
class TutorialManager;
class UiManager;

// The game root: holds the managers, the phase flags and the match
// operations, and keeps the player's progress ("coins", "league", "match",
// "units") in the data cache.
class GameManager : public engine::Component {
 public:
  static GameManager* Instance() { return _instance.Get(); }

  // Raised by UiManager::StartGame and cleared by StopGame.
  bool GameStarted = false;
  bool CanPlacePlayers = false;

  // The game:: prefix is needed because each accessor has the name of its return type and hides it
  // inside the class.
  game::PlayerManager* PlayerManager() const { return _playerManager.Get(); }
  game::UiManager* UiManager() const { return _uiManager.Get(); }
  game::GoalManager* GoalManager() const { return _goalManager.Get(); }
  game::MergeManager* MergeManager() const { return _mergeManager.Get(); }
  game::EnemySpawner* EnemySpawner() const { return _enemySpaener.Get(); }
  game::CoinManager* CoinManager() const { return _coinManager.Get(); }
  game::TutorialManager* TutorialManager() const { return _tutorialManager.Get(); }

  void StartGame();
  void StopGame();
  void RestartGame();
  void ResetCharacters();
  void SaveCoins();
  static int32_t GetSavedCoins();
  static int32_t GetSavedMatch();
  static int32_t GetSavedLeague();
  void SaveMatch();
  // The saved "units" counts, or none.
  static engine::Vector3 GetSavedUnits();
  void SaveNewUnit(const engine::Vector3& units);
  void ResetSavedUnits();
  void SpawnSavedUnits();

  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;
  void OnDestroy() override;
  static void Register();

 private:
  static inline engine::Ref<GameManager> _instance;

  engine::Ref<game::PlayerManager> _playerManager;
  engine::Ref<game::UiManager> _uiManager;
  engine::Ref<game::GoalManager> _goalManager;
  engine::Ref<game::MergeManager> _mergeManager;
  engine::Ref<game::EnemySpawner> _enemySpaener;
  engine::Ref<game::CoinManager> _coinManager;
  engine::Ref<game::TutorialManager> _tutorialManager;
};

}  // namespace game
