#include "sdk/console/ingame/HideConsoleConsoleCommand.h"

#include "engine/console/Console.h"
#include "engine/console/ConsoleCommands.h"
#include "engine/core/Engine.h"
#include "sdk/console/ingame/ConsoleDisplayer.h"
#include "sdk/console/ingame/InGameConsoleAutoSetup.h"

namespace sdk {

void HideConsoleConsoleCommand::Execute() {
  // The toggle key and the two-finger hold too, until a displayer's next check shows it again.
  engine::Console::Instance().SetEntryPointActive(false);
  if (engine::Engine::HasCurrent()) {
    for (ConsoleDisplayer* displayer : engine::Engine::Current().scene().FindObjectsOfType<ConsoleDisplayer>(true)) {
      displayer->SetEnabled(false);
    }
  }
  InGameConsoleAutoSetup::HideAllConsoleRelatedStuff();
}

void HideConsoleConsoleCommand::Register() {
  engine::ConsoleCommands::Declare<HideConsoleConsoleCommand>({"Console/Hide Console"});
}

}  // namespace sdk
