#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"

// Runs the commands of --console by their name path, one a frame from the
// second frame on, when the saved progress has loaded. Its object survives
// scene reloads, so a command that reloads the scene does not end the script.
class ConsoleScript : public engine::Component {
 public:
  explicit ConsoleScript(std::vector<std::string> commands) : _commands(std::move(commands)) {}

  // Throws std::invalid_argument for a name path that no command has, or when
  // this install may not use the console.
  static void Check(const std::vector<std::string>& commands);

  void OnUpdate() override;

 private:
  std::vector<std::string> _commands;
  size_t _next = 0;
  int _frame = 0;
};
