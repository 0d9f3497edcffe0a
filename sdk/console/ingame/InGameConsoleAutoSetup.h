#pragma once

namespace engine {
class Scene;
}

namespace sdk {

// The SDK's start-up of the developer console.
class InGameConsoleAutoSetup {
 public:
  // Registers ConsoleDisplayer and declares the SDK's commands; safe to call again.
  static void Register();
  // Register(), then the console's widgets on `scene`.
  static void Install(engine::Scene& scene);

  // One frame later, deactivates the console's floating log button and its
  // frame-rate counter where they are active.
  static void HideAllConsoleRelatedStuff();
};

}  // namespace sdk
