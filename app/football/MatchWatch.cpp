#include "MatchWatch.h"

#include "engine/core/Time.h"
#include "game/ball/GoalManager.h"
#include "game/enemies/EnemySpawner.h"
#include "game/flow/CoinManager.h"
#include "game/flow/GameManager.h"

std::optional<MatchWatch::Result> MatchWatch::AfterFrame() {
  game::GameManager& root = _session.root();
  int balance = root.CoinManager()->CurrentCoins();
  if (!_running) {
    if (root.GameStarted) {
      _running = true;
      _current = {root.EnemySpawner()->_currentLeague, root.EnemySpawner()->_currentMatch};
      _startTime = engine::Time::time();
      _coinsBefore = balance;
    }
    return std::nullopt;
  }
  _current.seconds = engine::Time::time() - _startTime;
  _current.balance = balance;
  if (!root.GameStarted) {
    _running = false;
    _current.score = root.GoalManager()->Result();
    _current.won = _current.score.x > _current.score.y;
    _current.coinsWon = balance - _coinsBefore;
    return _current;
  }
  if (_current.seconds > kGiveUpSeconds) {
    _running = false;
    _current.abandoned = true;
    _session.PressRestart();
    return _current;
  }
  return std::nullopt;
}
