/*
 * Keeps the focus, pause and quit state and passes changes on to components and listeners. The
 * three kinds of listener share one table keyed by id, so a single RemoveListener serves them all.
 * A focus or pause change sets its flag first, then reaches the active components, then the
 * listeners through Raise. A quit can also begin in a signal handler, whose flag PollQuitSignal
 * later turns into Quit.
 */
#include "engine/core/Application.h"

#include <csignal>
#include <fstream>
#include <map>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/SafeCall.h"
#include "engine/core/Scene.h"

namespace engine {
namespace {

enum class Kind { Focus, Pause, Quit };

struct Listeners {
  int nextId = 1;
  std::map<int, std::pair<Kind, std::shared_ptr<Application::Listener>>> byId;
};

Listeners& AllListeners() {
  static Listeners listeners;
  return listeners;
}

int Add(Kind kind, Application::Listener listener) {
  Listeners& all = AllListeners();
  int id = all.nextId++;
  all.byId[id] = {kind, std::make_shared<Application::Listener>(std::move(listener))};
  return id;
}

// Copies the matching shared pointers before calling any, so a listener may add or remove
// listeners without breaking the walk. One removed during the walk is still called this time. Ids
// rise and the map is sorted, so listeners run in the order they were added.
void Raise(Kind kind, bool value) {
  std::vector<std::shared_ptr<Application::Listener>> targets;
  for (auto& [id, entry] : AllListeners().byId) {
    if (entry.first == kind) targets.push_back(entry.second);
  }
  for (auto& target : targets) {
    try {
      (*target)(value);
    } catch (const std::exception& e) {
      Debug::LogError(std::string("application listener threw: ") + e.what());
    }
  }
}

// A volatile sig_atomic_t is a type that a signal handler may portably write.
volatile std::sig_atomic_t g_quitSignal = 0;

extern "C" void OnQuitSignal(int) { g_quitSignal = 1; }

std::string MachineId() {
  std::ifstream in("/etc/machine-id");
  std::string id;
  // Extraction stops at white space, so the file's line ending stays out of the id.
  if (in >> id && !id.empty()) return id;
  return "desktop-device";
}

}  // namespace

InstallMode BuildInstallMode() {
#ifdef NDEBUG
  return InstallMode::Store;
#else
  return InstallMode::DeveloperBuild;
#endif
}

void Application::NotifyFocus(bool hasFocus) {
  _focused = hasFocus;
  if (Engine::HasCurrent()) {
    Engine::Current().scene().ForEachLive([&](Component& c) {
      if (c.isActiveAndEnabled()) SafeCall(c, "OnApplicationFocus", [&] { c.OnApplicationFocus(hasFocus); });
    });
  }
  Raise(Kind::Focus, hasFocus);
}

void Application::NotifyPause(bool paused) {
  _paused = paused;
  if (Engine::HasCurrent()) {
    Engine::Current().scene().ForEachLive([&](Component& c) {
      if (c.isActiveAndEnabled()) SafeCall(c, "OnApplicationPause", [&] { c.OnApplicationPause(paused); });
    });
  }
  Raise(Kind::Pause, paused);
}

int Application::AddFocusListener(Listener listener) { return Add(Kind::Focus, std::move(listener)); }
int Application::AddPauseListener(Listener listener) { return Add(Kind::Pause, std::move(listener)); }
int Application::AddQuitListener(std::function<void()> listener) {
  // Fits a listener without arguments into the shared bool signature; the value is ignored.
  return Add(Kind::Quit, [listener = std::move(listener)](bool) { listener(); });
}
void Application::RemoveListener(int id) { AllListeners().byId.erase(id); }

void Application::Quit() {
  _quitRequested = true;
  Raise(Kind::Quit, true);
}

void Application::QuitOnSignals() {
  struct sigaction action {};
  action.sa_handler = OnQuitSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

void Application::PollQuitSignal() {
  if (!g_quitSignal) return;
  // Cleared before Quit, so signals that arrive between two polls lead to one quit.
  g_quitSignal = 0;
  Quit();
}

PlatformFacts& Application::platform() {
  static PlatformFacts facts;
  // Tested on each call, so an id set by the caller is kept and an emptied one is filled again.
  if (facts.deviceUniqueIdentifier.empty()) facts.deviceUniqueIdentifier = MachineId();
  return facts;
}

void Application::ResetState() {
  _focused = true;
  _paused = false;
  _quitRequested = false;
}

}  // namespace engine
