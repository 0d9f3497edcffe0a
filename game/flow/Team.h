#pragma once

#include <cstdint>

namespace game {

// The side of a unit or a goal.
enum class Team : int32_t { ALLY = 0, ENEMY = 1 };

constexpr Team OpposingTeam(Team team) { return team == Team::ALLY ? Team::ENEMY : Team::ALLY; }

}  // namespace game
