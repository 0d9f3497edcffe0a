#pragma once

#include <vector>

#include "game/enemies/Match.h"

namespace game {

// Ten matches of rising difficulty.
struct League {
  std::vector<Match> Matches;
};

}  // namespace game

namespace engine {
// In the scene: {"Matches": [{"EnemyPatterns": ...}, ...]}.
template <>
struct FieldCodec<game::League> {
  static constexpr const char* name = "League";
  static platform::Json Write(const game::League& v, const SaveContext& c);
  static void Read(const platform::Json& j, game::League& v, LoadContext& c);
};
}  // namespace engine
