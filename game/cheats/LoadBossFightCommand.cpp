#include "game/cheats/LoadBossFightCommand.h"

#include <stdexcept>

#include "engine/console/ConsoleCommands.h"
#include "game/enemies/EnemySpawner.h"
#include "game/flow/GameManager.h"
#include "game/ui/TutorialManager.h"

namespace game {

void LoadBossFightCommand::Execute() {
  GameManager* root = GameManager::Instance();
  if (!root) throw std::logic_error("no game is running");
  root->EnemySpawner()->_currentMatch = 9;
  // Start and stop put the units and balls on their start-of-match places.
  root->StartGame();
  root->StopGame();
  root->RestartGame();
  root->TutorialManager()->ShowTutorialSlide(9);
}

void LoadBossFightCommand::Register() { engine::ConsoleCommands::Declare<LoadBossFightCommand>({"Cheats/LoadBossLevel"}); }

}  // namespace game
