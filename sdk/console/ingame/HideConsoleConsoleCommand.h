#pragma once

#include "engine/console/ConsoleCommand.h"

namespace sdk {

// "Console/Hide Console": disables every ConsoleDisplayer and hides the
// console's widgets until the next check.
class HideConsoleConsoleCommand : public engine::ConsoleCommand {
 public:
  void Execute() override;
  static void Register();
};

}  // namespace sdk
