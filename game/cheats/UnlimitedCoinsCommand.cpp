/*
 * Tops up the balance through the CoinManager, then has the UiManager refresh the display; without
 * a game manager it throws.
 */
#include "game/cheats/UnlimitedCoinsCommand.h"

#include <stdexcept>

#include "engine/console/ConsoleCommands.h"
#include "game/flow/CoinManager.h"
#include "game/flow/GameManager.h"
#include "game/ui/UiManager.h"

namespace game {

void UnlimitedCoinsCommand::Execute() {
  GameManager* root = GameManager::Instance();
  if (!root) throw std::logic_error("no game is running");
  // Added to the balance, so repeated runs accumulate.
  root->CoinManager()->AddCoins(9999);
  root->UiManager()->UpdateCoinsUi();
}

void UnlimitedCoinsCommand::Register() {
  engine::ConsoleCommands::Declare<UnlimitedCoinsCommand>({"Cheats/UnlimitedCoins"});
}

}  // namespace game
