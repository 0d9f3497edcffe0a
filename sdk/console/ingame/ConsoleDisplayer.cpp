/*
 * Decides whether the current user may see the developer console and passes the answer to a list
 * of callbacks. OnCreate and OnUserLoggedIn both ask IsUserAllowed and give its result to Enable.
 */
#include "sdk/console/ingame/ConsoleDisplayer.h"

#include "engine/console/Console.h"
#include "engine/core/TypeRegistry.h"
#include "sdk/analytics/VantorerChecker.h"

namespace sdk {

// The list starts with one callback, the console's own; others can be added beside it.
ConsoleDisplayer::ConsoleDisplayer()
    : OnActivateConsoleEvent{[](bool show) { engine::Console::Instance().SetEntryPointActive(show); }} {}

void ConsoleDisplayer::OnCreate() { Enable(IsUserAllowed("")); }

void ConsoleDisplayer::OnUserLoggedIn(const std::string& userId) { Enable(IsUserAllowed(userId)); }

void ConsoleDisplayer::Enable(bool enable) {
  for (const auto& callback : OnActivateConsoleEvent) {
    // Calling an empty std::function throws, so empty slots are skipped.
    if (callback) callback(enable);
  }
}

void ConsoleDisplayer::OpenConsole() { engine::Console::Instance().Open(); }

// Virtual, so a subclass can change the rule for both creation and login.
bool ConsoleDisplayer::IsUserAllowed(const std::string& userId) { return VantorerChecker::IsVantorer(userId); }

void ConsoleDisplayer::Register() {
  engine::TypeRegistry::Instance()
      .Register<ConsoleDisplayer, engine::Component>("Sdk.Console.ConsoleDisplayer")
      .Method("OpenConsole", &ConsoleDisplayer::OpenConsole)
      .Method("OnUserLoggedIn", &ConsoleDisplayer::OnUserLoggedIn)
      .Method("IsUserAllowed", &ConsoleDisplayer::IsUserAllowed);
}

}  // namespace sdk
