#pragma once

#include "engine/console/ConsoleCommand.h"

namespace game {

// "Cheats/UnlimitedCoins": Adds 9999 coins (saved) and shows the new balance.
class UnlimitedCoinsCommand : public engine::ConsoleCommand {
 public:
  void Execute() override;
  static void Register();
};

}  // namespace game
