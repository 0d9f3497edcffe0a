/*
 * Delegates the unlock to a single UiManager call and throws when there is no game manager to
 * reach it through.
 */
#include "game/cheats/UnlockAllCharactersCommand.h"

#include <stdexcept>

#include "engine/console/ConsoleCommands.h"
#include "game/flow/GameManager.h"
#include "game/ui/UiManager.h"

namespace game {

void UnlockAllCharactersCommand::Execute() {
  GameManager* root = GameManager::Instance();
  if (!root) throw std::logic_error("no game is running");
  root->UiManager()->UnlockFastPlayer(true);
}

void UnlockAllCharactersCommand::Register() {
  // The console name says Players, unlike the class name.
  engine::ConsoleCommands::Declare<UnlockAllCharactersCommand>({"Cheats/UnlockAllPlayers"});
}

}  // namespace game
