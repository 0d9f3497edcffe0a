#pragma once

namespace engine {
class Renderer;
}

// How a unit's body moves in its Animator's states, registered with the
// renderer by state name: a bobbing lean while running ("Run"), a wind-up and
// swing ("Kick"), falling back when hit ("GetHit") and rising again
// ("GetUp"), dangling while held ("Grabbed"), and a slow breath otherwise.
class UnitPose {
 public:
  static void Register(engine::Renderer& renderer);
};
