#pragma once

#include <optional>

#include "GameSession.h"
#include "engine/core/Vector2.h"

// Follows a session's matches frame by frame, as a spectator would: which
// league and match started, how it ended, what it paid. A match nobody can
// finish is given up with the in-game restart button, as a player would.
class MatchWatch {
 public:
  static constexpr float kGiveUpSeconds = 300.0f;

  // Where the balls were when a match was given up: past a line or fallen
  // (off the pitch), lying still on it, or still rolling about.
  enum class Stall { None, BallOffPitch, BallAtRest, BallInPlay };
  static const char* StallName(Stall stall);

  struct Result {
    int league = 0;  // 0-based
    int match = 0;   // 0-based
    bool won = false;
    bool abandoned = false;
    Stall stall = Stall::None;  // why, when abandoned
    engine::Vector2 score;
    float seconds = 0;
    int coinsWon = 0;
    int balance = 0;
  };

  explicit MatchWatch(GameSession& session) : _session(session) {}

  // Call once after every frame: the result of a match that ended (or was
  // given up) in that frame.
  std::optional<Result> AfterFrame();

 private:
  Stall StallOfBalls() const;

  GameSession& _session;
  bool _running = false;
  Result _current;
  float _startTime = 0;
  int _coinsBefore = 0;
};
