#pragma once

#include "engine/console/ConsoleCommand.h"

namespace game {

// "Cheats/UnlockAllPlayers": Unlocks the light unit's button until the next launch.
class UnlockAllCharactersCommand : public engine::ConsoleCommand {
 public:
  void Execute() override;
  static void Register();
};

}  // namespace game
