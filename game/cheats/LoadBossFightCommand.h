#pragma once

#include "engine/console/ConsoleCommand.h"

namespace game {

// "Cheats/LoadBossLevel": Jumps to the last match of the current league: its formation is laid out, the jump is not saved.
class LoadBossFightCommand : public engine::ConsoleCommand {
 public:
  void Execute() override;
  static void Register();
};

}  // namespace game
