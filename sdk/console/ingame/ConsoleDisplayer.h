#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace sdk {

// Lets the developer console appear only for studio staff: on creation, and
// again at each login, it tells OnActivateConsoleEvent whether the user may
// use it.
class ConsoleDisplayer : public engine::Component {
 public:
  ConsoleDisplayer();

  // Shows or hides the console's entry point; wired to the console by default.
  std::vector<std::function<void(bool)>> OnActivateConsoleEvent;

  void OnUserLoggedIn(const std::string& userId);
  void Enable(bool enable);
  void OpenConsole();
  virtual bool IsUserAllowed(const std::string& userId);

  void OnCreate() override;
  static void Register();
};

}  // namespace sdk
