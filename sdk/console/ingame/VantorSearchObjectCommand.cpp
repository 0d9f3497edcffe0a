/*
 * Pushes a newly made search view at each run, so no earlier search is carried over, and clears
 * the close-after-execution flag so the console stays open to show it.
 */
#include "sdk/console/ingame/VantorSearchObjectCommand.h"

#include <memory>

#include "engine/console/Console.h"
#include "engine/console/ConsoleCommands.h"
#include "sdk/console/ingame/VantorSearchObjectViewBuilder.h"

namespace sdk {

void VantorSearchObjectCommand::Execute() {
  _execution.shouldCloseAfterExecuted = false;
  engine::Console::Instance().PushView(std::make_shared<VantorSearchObjectViewBuilder>());
}

void VantorSearchObjectCommand::Register() {
  engine::ConsoleCommands::Declare<VantorSearchObjectCommand>({"Vantor/Inspect Game Object"});
}

}  // namespace sdk
