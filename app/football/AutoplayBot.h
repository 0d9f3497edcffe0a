#pragma once

#include <cstdint>
#include <deque>
#include <random>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

namespace engine {
class Button;
}

// A scripted player that uses only what a person has: it reads the screen UI
// (which screen shows, the coins, which buttons are enabled), taps buttons at
// their rectangles and drags its own units with the pointer. It buys what it
// can afford, spreads its team over its half, starts the match and goes on
// from the result screens. Seeded, so a run replays exactly.
class AutoplayBot : public engine::Component {
 public:
  explicit AutoplayBot(uint32_t seed = 1) : _random(seed) {}

  void OnUpdate() override;

 private:
  struct Step {
    enum class Kind { Press, Move, Release, Wait } kind;
    engine::Vector2 position;
  };

  void PlanHome();
  void Tap(const engine::Button& button);
  void Drag(const engine::Vector2& from, const engine::Vector2& to);
  void Wait(int frames);
  // The active button whose object has that name ("StartButton"): labels change with the language.
  engine::Button* VisibleButton(const std::string& name) const;
  bool ScreenShown(const std::string& name) const;

  std::mt19937 _random;
  std::deque<Step> _plan;
  bool _placedThisVisit = false;
};
