/*
 * Holds the seven managers together and passes the phases of a match on to them: first frame,
 * every update, start, stop and restart. It also reads and writes progress in DataCache under the
 * keys "coins", "match", "league" and "units". Other game code reaches it through Instance(),
 * which stays with the first GameManager created until that one is destroyed.
 */
#include "game/flow/GameManager.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/core/TypeRegistry.h"
#include "game/ball/GoalManager.h"
#include "game/enemies/EnemySpawner.h"
#include "game/flow/CoinManager.h"
#include "game/analytics/GameplayAnalytics.h"
#include "game/ui/TutorialManager.h"
#include "game/ui/UiManager.h"
#include "game/units/MergeManager.h"
#include "game/units/PlayerBehaviour.h"
#include "game/units/PlayerManager.h"
#include "sdk/data/DataCache.h"

namespace game {

using sdk::DataCache;

void GameManager::OnCreate() {
  engine::Application::SetTargetFrameRate(60);
  GameplayAnalytics::LoadSettings();
  if (!_instance) _instance = this;
}

// Just the registered instance clears the pointer, so destroying a second GameManager leaves the
// first one reachable.
void GameManager::OnDestroy() {
  if (_instance == this) _instance.Reset();
}

void GameManager::OnStart() {
  // Checked once here, because the methods below use these references without testing them.
  if (!_playerManager || !_uiManager || !_goalManager || !_mergeManager || !_enemySpaener || !_coinManager ||
      !_tutorialManager) {
    throw std::logic_error("GameManager needs all seven managers");
  }
  // The home screen shows the balance and the league: load them before it is
  // built, whatever order the first frames run in.
  _coinManager->LoadSavedCoins();
  _enemySpaener->LoadSavedProgress();
  _uiManager->Init();
  CanPlacePlayers = true;
  SpawnSavedUnits();
}

void GameManager::OnUpdate() {
  _playerManager->UpdatePlayerManager();
  _mergeManager->UpdateMergeManager();
}

// GoalManager takes its ball count here, so the balls must already be known to the player manager.
void GameManager::StartGame() {
  _playerManager->StartGame();
  _goalManager->StartGame();
  GameplayAnalytics::MatchStarted(_enemySpaener->_currentLeague, _enemySpaener->_currentMatch, *_playerManager,
                                  _coinManager->CurrentCoins());
}

void GameManager::StopGame() {
  // GoalManager::ScoreGoal ignores goals while this is false, so a ball that goes in after the end
  // changes nothing.
  GameStarted = false;
  _playerManager->StopGame();
}

// The old opposing units go before SpawnPattern lays out the formation again; otherwise both sets
// would stand on the pitch. Allied units are not removed here.
void GameManager::RestartGame() {
  for (PlayerBehaviour* unit : _playerManager->GetPlayersByTeam(Team::ENEMY)) _playerManager->RemovePlayer(*unit);
  _playerManager->RestartGame();
  CanPlacePlayers = true;
  _enemySpaener->SpawnPattern();
  _uiManager->UpdateCoinsUi();
}

void GameManager::ResetCharacters() {
  for (PlayerBehaviour* unit : _playerManager->GetPlayersByTeam(Team::ALLY)) _playerManager->RemovePlayer(*unit);
}

void GameManager::SaveCoins() { DataCache::SetInt("coins", _coinManager->CurrentCoins()); }

int32_t GameManager::GetSavedCoins() { return DataCache::HasDataKey("coins") ? DataCache::GetInt("coins") : 0; }
int32_t GameManager::GetSavedMatch() { return DataCache::HasDataKey("match") ? DataCache::GetInt("match") : 0; }
int32_t GameManager::GetSavedLeague() { return DataCache::HasDataKey("league") ? DataCache::GetInt("league") : 0; }

// Match and league are written together, since a match index means something only within its
// league.
void GameManager::SaveMatch() {
  DataCache::SetInt("match", _enemySpaener->_currentMatch);
  DataCache::SetInt("league", _enemySpaener->_currentLeague);
}

engine::Vector3 GameManager::GetSavedUnits() {
  return DataCache::HasDataKey("units") ? DataCache::GetObject<engine::Vector3>("units") : engine::Vector3::zero();
}

// Adds to the stored counts instead of replacing them: (2, 1, 0) saved plus (1, 0, 0) stores (3,
// 1, 0).
void GameManager::SaveNewUnit(const engine::Vector3& units) { DataCache::SetObject("units", GetSavedUnits() + units); }

// Without the key GetSavedUnits reads as zero, yet SpawnSavedUnits then puts one normal unit on
// the pitch.
void GameManager::ResetSavedUnits() { DataCache::DeleteKey("units"); }

// The vector holds counts, not a position: x normal, y heavy, z light units. Allied units are
// cleared first, so calling this again does not double them.
void GameManager::SpawnSavedUnits() {
  ResetCharacters();
  if (DataCache::HasDataKey("units")) {
    // A count above what the pitch holds stays saved; the pitch gets its cap.
    engine::Vector3 v = GetSavedUnits();
    // Counts are stored as floats, so the cap is compared as a float too. A count of 2 spawns for
    // i = 0 and 1; 0 spawns none.
    auto made = [](float count) { return std::min(count, static_cast<float>(MergeManager::kMaxUnitsPerKind)); };
    for (int i = 0; static_cast<float>(i) < made(v.x); ++i) _mergeManager->SpawnPlayer(false);
    for (int i = 0; static_cast<float>(i) < made(v.y); ++i) _mergeManager->SpawnHeavyPlayer(false);
    for (int i = 0; static_cast<float>(i) < made(v.z); ++i) _mergeManager->SpawnLightPlayer(false);
  } else {
    ResetCharacters();
    _mergeManager->SpawnPlayer(true);
  }
}

void GameManager::Register() {
  engine::TypeRegistry::Instance()
      .Register<GameManager, engine::Component>("Football.GameManager")
      .Field("_playerManager", &GameManager::_playerManager)
      .Field("_uiManager", &GameManager::_uiManager)
      .Field("_goalManager", &GameManager::_goalManager)
      .Field("_mergeManager", &GameManager::_mergeManager)
      .Field("_enemySpaener", &GameManager::_enemySpaener)
      .Field("_coinManager", &GameManager::_coinManager)
      .Field("_tutorialManager", &GameManager::_tutorialManager);
}

}  // namespace game
