#pragma once

#include "game/units/PlayerBehaviour.h"

namespace game {

// Shrugs off hits weaker than its own kick force, never tumbles, and kicks
// every opponent in reach at once.
class HeavyBehaviour final : public PlayerBehaviour {
 public:
  void AddForce(const engine::Vector3& force) override;
  void Kick() override;
  static void Register();
};

}  // namespace game
