#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector2.h"
#include "game/flow/Team.h"

namespace game {

class Goal;

// Keeps the score, decides when the match is over and who won, pays the coins
// and opens the result screen.
//
// With several balls the match ends once every ball has gone in: each goal
// that does not end the match adds one to the goal count of the end test.
class GoalManager : public engine::Component {
 public:
  void StartGame();
  void ScoreGoal(Team scoringTeam);
  Goal* GetGoal(Team team) const;
  engine::Vector2 Result() const { return _result; }
  static void Register();

 private:
  bool EvaluateVictory();

  engine::Ref<Goal> _allyGoal;
  engine::Ref<Goal> _enemyGoal;
  int32_t _numBalls = 0;
  engine::Vector2 _result;
  int32_t _totalGoals = 0;
};

}  // namespace game
