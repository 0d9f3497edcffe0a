#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

#include "engine/core/Engine.h"

// A measured match on the real pitch: the game's scene booted on a fresh,
// temporary data folder, both teams replaced by normal units spread over their
// halves, seeded. For reports and benchmarks, not for players.
class MatchLab {
 public:
  MatchLab(uint32_t seed, int allies, int enemies);
  ~MatchLab();
  MatchLab(const MatchLab&) = delete;
  MatchLab& operator=(const MatchLab&) = delete;

  engine::Engine& engine() { return *_engine; }

  // Presses the start button.
  void Start();
  bool running() const;
  // Steps 60 frames a second until the match ends or maxSeconds of game time
  // pass. Returns the game seconds the match took, or a negative number.
  float PlayUntilGoal(float maxSeconds);

 private:
  std::filesystem::path _dataFolder;
  std::unique_ptr<engine::Engine> _engine;
};
