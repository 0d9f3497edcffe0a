#pragma once

#include "game/units/PlayerBehaviour.h"

namespace game {

// The fast unit: kicks the ball only, and gets up in half the time.
class LightBehaviour final : public PlayerBehaviour {
 public:
  void AddForce(const engine::Vector3& force) override;
  void Kick() override;
  static void Register();
};

}  // namespace game
