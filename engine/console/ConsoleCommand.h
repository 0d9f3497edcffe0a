#pragma once

#include <string>

namespace engine {

// How the console treats a command once it has run.
struct CommandExecution {
  bool shouldCloseAfterExecuted = true;
};

// Base of a console command. The console makes one instance of each declared
// command (ConsoleCommands::Declare) and calls Execute when it is picked.
class ConsoleCommand {
 public:
  virtual ~ConsoleCommand() = default;

  virtual void Execute() = 0;

  // Hooks for a command's variables: setting their defaults and hearing that
  // the kept values were loaded, both when the instance is made, and hearing
  // that one changed.
  virtual void InitDefaultVariableValue() {}
  virtual void OnVariableValueLoaded() {}
  virtual void OnValueChanged() {}

  CommandExecution& execution() { return _execution; }
  const CommandExecution& execution() const { return _execution; }

 protected:
  CommandExecution _execution;
};

}  // namespace engine
