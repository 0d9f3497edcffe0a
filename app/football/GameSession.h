#pragma once

#include <memory>

#include "GameOptions.h"
#include "engine/core/Engine.h"

namespace game {
class GameManager;
}

// One run of the game: the resource folder, the saved progress opened on the
// data folder, the seeded engine booted on the game's scene. Leaving it saves
// and flushes as a phone app does when it goes to the background and quits,
// and lets analytics publish what it still holds.
// A scene without a game root is a LoadError.
class GameSession {
 public:
  explicit GameSession(const GameOptions& options);
  // The command-line errors that need the install known (--console on a
  // store install): std::invalid_argument, before a display or the store is
  // looked at.
  static void CheckCommandLine(const GameOptions& options);
  ~GameSession();
  GameSession(const GameSession&) = delete;
  GameSession& operator=(const GameSession&) = delete;

  engine::Engine& engine() { return *_engine; }
  game::GameManager& root() { return *_root; }

  // Clicks a button of the screens by its scene path, as a tap would.
  void Click(const char* buttonPath);
  void PressRestart() { Click("/UI/InGameScreen/RestartButton"); }

 private:
  bool _withSdk;
  std::unique_ptr<engine::Engine> _engine;
  game::GameManager* _root = nullptr;
};
