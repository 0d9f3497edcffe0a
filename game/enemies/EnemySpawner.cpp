/*
 * Picks the formation template for the current league and match, instantiates it under the enemy
 * parent and shifts the pitch texture to suit the league. The work rests on two indices,
 * _currentLeague and _currentMatch, which LoadSavedProgress fills before OnStart spawns the first
 * pattern. Later UiManager::NextMatch raises _currentMatch, and SpawnPattern turns a finished
 * league into the next one before it looks up the template. SpawnPattern removes no old enemies;
 * GameManager::RestartGame does that before calling it.
 */
#include "game/enemies/EnemySpawner.h"

#include <stdexcept>

#include "engine/core/TypeRegistry.h"
#include "game/flow/GameManager.h"
#include "game/flow/SavedProgress.h"

namespace game {

void EnemySpawner::LoadSavedProgress() {
  // The latch keeps a later call from putting the saved indices back over progress made since.
  if (_loaded) return;
  _loaded = true;
  SavedProgress::Repair();
  _currentLeague = GameManager::GetSavedLeague();
  _currentMatch = GameManager::GetSavedMatch();
  // Saved right after the next-league button: the next league's first match.
  MoveOnAfterLastMatch();
}

void EnemySpawner::OnStart() {
  LoadSavedProgress();
  SpawnPattern();
  UpdateMapColor();
}

// An index of 10 means the league is finished: league 0, match 10 becomes league 1, match 0, and
// league 1, match 10 wraps to league 0, match 0. Indices 0 to 9 stay as they are, so a second call
// changes nothing.
void EnemySpawner::MoveOnAfterLastMatch() {
  if (_currentMatch > kMatchesPerLeague - 1) {
    _currentMatch = 0;
    _currentLeague = _currentLeague + 1 > kLeagues - 1 ? 0 : _currentLeague + 1;
  }
}

void EnemySpawner::SpawnPattern() {
  MoveOnAfterLastMatch();
  engine::TemplateRef pattern = GetPattern(_currentLeague, _currentMatch);
  if (!_enemyParent) throw std::logic_error("EnemySpawner needs its _enemyParent");
  engine::Object::Instantiate(*pattern, _enemyParent->transform().position(), _enemyParent->transform().rotation(),
                              &_enemyParent->transform());
  UpdateMapColor();
}

engine::TemplateRef EnemySpawner::GetPattern(int league, int match) const {
  // The league is tested before it indexes _leagues for the match count, so the lookup stays in
  // range.
  if (league < 0 || league >= static_cast<int>(_leagues.size()) || match < 0 ||
      match >= static_cast<int>(_leagues[static_cast<size_t>(league)].Matches.size())) {
    throw std::out_of_range("no formation for league " + std::to_string(league) + ", match " + std::to_string(match));
  }
  const auto& pattern = _leagues[static_cast<size_t>(league)].Matches[static_cast<size_t>(match)].EnemyPatterns;
  if (!pattern) throw std::out_of_range("formation of league " + std::to_string(league) + ", match " +
                                        std::to_string(match) + " is not set");
  return pattern;
}

void EnemySpawner::UpdateMapColor() {
  if (_currentLeague != 0 && _currentLeague != 1) return;
  engine::Vector2 offset = _currentLeague == 1 ? engine::Vector2{0.5f, 0} : engine::Vector2{0, 0};
  for (auto& material : mat) {
    if (material) material->mainTextureOffset = offset;
  }
}

void EnemySpawner::Register() {
  engine::TypeRegistry::Instance()
      .Register<EnemySpawner, engine::Component>("Football.EnemySpawner")
      .Field("_enemyParent", &EnemySpawner::_enemyParent)
      .Field("_testPattern", &EnemySpawner::_testPattern)
      .Field("_testObject", &EnemySpawner::_testObject)
      .Field("_leagues", &EnemySpawner::_leagues)
      .Field("_currentMatch", &EnemySpawner::_currentMatch)
      .Field("_currentLeague", &EnemySpawner::_currentLeague)
      .Field("mat", &EnemySpawner::mat);
}

}  // namespace game
