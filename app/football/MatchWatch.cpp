/*
 * Turns the game manager's GameStarted flag into match results by looking at it once a frame. The
 * frame that first sees it set records the league, match, time and coins, and later frames measure
 * against these until the flag drops or the time runs out. _running tells the two phases apart.
 */
#include "MatchWatch.h"

#include <cmath>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "game/ball/Ball.h"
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
      // Assigning a whole new Result resets the other fields, so abandoned and stall do not carry
      // over from an earlier match.
      _current = {root.EnemySpawner()->_currentLeague, root.EnemySpawner()->_currentMatch};
      _startTime = engine::Time::time();
      _coinsBefore = balance;
    }
    return std::nullopt;
  }
  _current.seconds = engine::Time::time() - _startTime;
  _current.balance = balance;
  // Tested before the time limit, so a match that ends in the very frame that passes 300 s still
  // counts as finished.
  if (!root.GameStarted) {
    _running = false;
    _current.score = root.GoalManager()->Result();
    // A level score counts as not won.
    _current.won = _current.score.x > _current.score.y;
    _current.coinsWon = balance - _coinsBefore;
    return _current;
  }
  if (_current.seconds > kGiveUpSeconds) {
    _running = false;
    _current.abandoned = true;
    // The balls are read before the restart is pressed, while they still lie where the match got
    // stuck.
    _current.stall = StallOfBalls();
    _session.PressRestart();
    return _current;
  }
  return std::nullopt;
}

const char* MatchWatch::StallName(Stall stall) {
  switch (stall) {
    case Stall::BallOffPitch: return "ball off the pitch";
    case Stall::BallAtRest: return "ball at rest on the pitch";
    case Stall::BallInPlay: return "ball in play";
    case Stall::None: break;
  }
  return "";
}

MatchWatch::Stall MatchWatch::StallOfBalls() const {
  // The pitch is x in -15..15, z in -10..10 on the ground at y 0.
  // and each goal reaches 2.3 behind its line, 3.3 to either side.
  constexpr float kHalfLength = 15.0f, kHalfWidth = 10.0f, kGoalBack = 17.3f, kGoalHalfWidth = 3.3f;
  constexpr float kRestSpeed = 0.05f;
  bool moving = false;
  // A single ball off the pitch decides at once; otherwise one moving ball is enough for
  // BallInPlay. With no balls at all the answer is BallAtRest.
  for (game::Ball* ball : _session.engine().scene().FindObjectsOfType<game::Ball>()) {
    engine::Vector3 at = ball->transform().position();
    // Beyond the goal line this tells goal from outside: x 16, z 2 is in the goal, x 16, z 5 is
    // off the pitch.
    bool inGoal = std::fabs(at.z) < kGoalHalfWidth && std::fabs(at.x) < kGoalBack;
    if ((std::fabs(at.x) > kHalfLength && !inGoal) || std::fabs(at.z) > kHalfWidth || at.y < 0) {
      return Stall::BallOffPitch;
    }
    const auto* body = ball->GetComponent<engine::Rigidbody>();
    moving = moving || (body && body->velocity().magnitude() > kRestSpeed);
  }
  return moving ? Stall::BallInPlay : Stall::BallAtRest;
}
