#pragma once

#include "engine/core/Random.h"
#include "engine/ui/Button.h"
#include "game/ball/GoalManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameTypes.h"
#include "support/EngineTest.h"

// The game's scene, booted on a fresh data folder.
class GameTest : public testing_support::EngineTest {
 protected:
  void Boot(uint32_t seed = 1) {
    engine::Random::InitState(seed);
    engine->Boot(game::LoadGameScene);
    Step();
  }
  game::GameManager& root() { return *game::GameManager::Instance(); }
  engine::Button& ButtonAt(const std::string& path) {
    engine::GameObject* go = scene().Find(path);
    if (!go || !go->GetComponent<engine::Button>()) throw std::runtime_error("no button at " + path);
    return *go->GetComponent<engine::Button>();
  }
  // Steps until the running match ends; returns the frames it took, or -1.
  int PlayUntilResult(int maxFrames) {
    for (int frame = 0; frame < maxFrames; ++frame) {
      Step();
      if (!root().GameStarted) return frame + 1;
    }
    return -1;
  }
};
