#include "sdk/console/ingame/EraseDataConsoleCommand.h"

#include "engine/console/ConsoleCommands.h"
#include "engine/core/Engine.h"
#include "sdk/services/MainThreadExecutor.h"

namespace sdk {

void EraseDataConsoleCommand::RestartApp() {
  // An action queued from an action runs a frame later: the reload is asked
  // for in the second frame's update and done at that frame's end.
  MainThreadExecutor::ExecuteInUpdate([] {
    MainThreadExecutor::ExecuteInUpdate([] {
      if (engine::Engine::HasCurrent()) engine::Engine::Current().scene().ReloadScene();
    });
  });
}

void EraseDataConsoleCommand::Register() {
  engine::ConsoleCommands::Declare<EraseDataConsoleCommand>({"Data/Reset Data"});
}

}  // namespace sdk
