#pragma once

#include "engine/core/Asset.h"

namespace game {

// Designer numbers of one unit type.
class PlayerStats : public engine::Asset {
 public:
  float MovmentSpeed() const { return _movmentSpeed; }
  float KickRange() const { return _kickRange; }
  float KickCooldown() const { return _kickCooldown; }
  float KickForce() const { return _kickForce; }
  float KickToGoalRange() const { return _kickToGoalRange; }

  static void Register();

 private:
  float _movmentSpeed = 3.5f;    // world units per second
  float _kickRange = 1.0f;       // world units
  float _kickCooldown = 1.0f;    // seconds
  float _kickForce = 6.0f;       // impulse
  float _kickToGoalRange = 6.0f; // world units
};

}  // namespace game
