/*
 * Counts goals for each side and ends the match with the goal that uses up the last ball.
 * StartGame has to run first, as it clears the score and takes the ball count that the end test
 * compares against. ScoreGoal then drives the rest, calling EvaluateVictory for each goal it
 * accepts.
 */
#include "game/ball/GoalManager.h"

#include <algorithm>

#include "engine/core/Random.h"
#include "engine/core/TypeRegistry.h"
#include "game/ball/Goal.h"
#include "game/flow/CoinManager.h"
#include "game/flow/GameManager.h"
#include "game/analytics/GameplayAnalytics.h"
#include "game/ui/UiManager.h"
#include "game/units/PlayerBehaviour.h"
#include "game/units/PlayerManager.h"
#include "sdk/services/FeedbackHapticHandler.h"

namespace game {

void GoalManager::StartGame() {
  _totalGoals = 0;
  _result = {0, 0};
  GameManager* root = GameManager::Instance();
  _numBalls = root ? static_cast<int32_t>(root->PlayerManager()->Balls().size()) : 0;
}

Goal* GoalManager::GetGoal(Team team) const { return team == Team::ENEMY ? _enemyGoal.Get() : _allyGoal.Get(); }

void GoalManager::ScoreGoal(Team scoringTeam) {
  GameManager* root = GameManager::Instance();
  if (!root || !root->GameStarted) return;
  if (scoringTeam == Team::ALLY) {
    _result.x += 1;
  } else {
    _result.y += 1;
  }
  // With three balls the first two goals raise the count to 2; the third finds 2 < 2 false and
  // ends the match.
  if (!EvaluateVictory()) ++_totalGoals;

  Goal* scored = GetGoal(OpposingTeam(scoringTeam));
  if (scored) {
    engine::Vector3 g = scored->transform().position();
    for (PlayerBehaviour* unit : root->PlayerManager()->GetAllPlayers()) {
      engine::Vector3 offset = unit->transform().position() - g;
      // At distance d the push is d * (6 - d): 8 at 2, 9 at 3, and nothing from 6 outwards. Units
      // of both sides get it.
      unit->AddForce(offset * std::max(0.0f, 6.0f - offset.magnitude()));
    }
  }
  sdk::FeedbackHapticHandler::Trigger(sdk::FeedbackHapticType::ImpactMedium);
}

bool GoalManager::EvaluateVictory() {
  if (_totalGoals < _numBalls - 1) return false;
  GameManager* root = GameManager::Instance();
  root->CanPlacePlayers = false;
  // A draw counts as not won: with two balls, 1:1 shows and reports a loss.
  root->UiManager()->ShowEndGameScreen(_result.x > _result.y);
  root->StopGame();
  int amount = engine::Random::Range(10, 15);
  root->CoinManager()->AddCoins(amount);
  root->UiManager()->UpdateGainedCoins(amount);
  GameplayAnalytics::MatchEnded(_result.x > _result.y, static_cast<int32_t>(_result.x), amount);
  return true;
}

void GoalManager::Register() {
  engine::TypeRegistry::Instance()
      .Register<GoalManager, engine::Component>("Football.GoalManager")
      .Field("_allyGoal", &GoalManager::_allyGoal)
      .Field("_enemyGoal", &GoalManager::_enemyGoal);
}

}  // namespace game
