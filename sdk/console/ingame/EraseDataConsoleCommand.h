#pragma once

#include "engine/console/ConsoleCommand.h"

namespace sdk {

// "Data/Reset Data": loads the current scene again, two frames later. It
// erases no stored data itself.
class EraseDataConsoleCommand : public engine::ConsoleCommand {
 public:
  void Execute() override { RestartApp(); }
  void InitDefaultVariableValue() override {}
  void OnVariableValueLoaded() override {}
  void OnValueChanged() override {}

  static void RestartApp();
  static void Register();
};

}  // namespace sdk
