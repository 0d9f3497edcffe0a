/*
 * Registers the stats asset with the type registry, pairing five text keys with the private
 * members they stand for, whose starting values are set in the header.
 */
#include "game/units/PlayerStats.h"

#include "engine/core/TypeRegistry.h"

namespace game {

void PlayerStats::Register() {
  engine::TypeRegistry::Instance()
      .Register<PlayerStats, engine::Asset>("Football.PlayerStats")
      .Field("_movmentSpeed", &PlayerStats::_movmentSpeed)
      .Field("_kickRange", &PlayerStats::_kickRange)
      .Field("_kickCooldown", &PlayerStats::_kickCooldown)
      .Field("_kickForce", &PlayerStats::_kickForce)
      .Field("_kickToGoalRange", &PlayerStats::_kickToGoalRange);
}

}  // namespace game
