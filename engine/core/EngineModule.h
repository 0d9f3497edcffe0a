#pragma once

namespace engine {

class GameObject;

// A part of the engine that takes part in the frame (physics, navigation,
// input). Modules are created on first use with Engine::GetModule and run in
// ascending order().
class EngineModule {
 public:
  virtual ~EngineModule() = default;
  virtual int order() const { return 0; }

  virtual void BeginFrame() {}                 // before the fixed steps: read input
  virtual void FixedStep(float /*seconds*/) {} // after OnFixedUpdate: step the world, raise contacts
  virtual void Update(float /*seconds*/) {}    // after OnUpdate: move agents
  virtual void LateUpdate() {}                 // after OnLateUpdate
  virtual void EndFrame() {}                   // after deferred destruction
};

}  // namespace engine
