#pragma once

#include <string_view>

namespace engine {
class Scene;
}

// The studio SDK in the running game, in the order the game starts:
//   1. RegisterStartHooks, before the engine boots: before the scene loads,
//      the online logger (staff installs) and the staff-build warning (when
//      enforced); after it and before the first frame, the shared-data
//      version saver (after the data cache's own step, which every boot runs:
//      the game's saves need it).
//   2. StartServices, once the scene is loaded: the main-thread executor's
//      host, then the services manager on its own persistent object, which
//      creates and starts the services of the shipped list (the advertising-id
//      service, then the analytics hub).
//   3. FinishPublishing, when the game quits (after its one focus loss, which
//      hands analytics' pending batch to the HTTP queue): the executor pumped
//      until that queue (and the analytics outbox, when on) is empty or
//      QuitSeconds have passed.
//   4. Shutdown, once the engine is gone: the analytics outbox stores what it
//      was handed and stops, the executor closes (what still waits, and every
//      later completion, is dropped), then the process's one HTTP engine
//      stops, cancelling what is left in flight; no cancelled transfer's
//      completion can reach a queue that exit takes down.
// The game never waits for the services. Main thread only.
class SdkRuntime {
 public:
  static constexpr std::string_view ServicesSettingsPath = "Services/ServicesManagerSettings";

  // Once per process; every later boot runs them.
  static void RegisterStartHooks();
  static void StartServices(engine::Scene& scene);
  static constexpr double QuitSeconds = 2.0;
  static void FinishPublishing();
  static void Shutdown();
};
