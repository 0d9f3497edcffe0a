/*
 * Refuses a bad --console list before the game boots, so that a wrong name stops the launch and
 * not a later frame, then works through the accepted list one command per frame.
 */
#include "ConsoleScript.h"

#include <stdexcept>

#include "engine/console/Console.h"
#include "engine/console/ConsoleCommands.h"
#include "engine/core/Debug.h"
#include "game/setup/GameTypes.h"
#include "sdk/analytics/VantorerChecker.h"

void ConsoleScript::Check(const std::vector<std::string>& commands) {
  if (commands.empty()) return;
  // A store install is refused first, so it never lists the staff commands.
  if (!sdk::VantorerChecker::IsVantorer("")) {
    throw std::invalid_argument("--console: the developer console is for staff installs only, not a store install "
                                "(see --install-mode)");
  }
  game::RegisterGameTypes();  // declares the commands
  for (const std::string& name : commands) {
    if (engine::ConsoleCommands::Find(name)) continue;
    std::string known;
    for (const auto* entry : engine::ConsoleCommands::All()) known += "\n  " + entry->declaration.name;
    throw std::invalid_argument("--console: no command \"" + name + "\"; the commands are:" + known);
  }
}

void ConsoleScript::OnUpdate() {
  // The first frame only raises _frame to 1. With two commands, frame 2 runs index 0, frame 3 runs
  // index 1, and later frames return here.
  if (++_frame < 2 || _next >= _commands.size()) return;
  const std::string& name = _commands[_next++];
  engine::Debug::Log("console: running \"" + name + "\"");
  engine::Console& console = engine::Console::Instance();
  console.Execute(*console.FindCommand(name));
}
