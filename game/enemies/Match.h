#pragma once

#include "engine/core/FieldCodec.h"
#include "engine/core/Template.h"

namespace game {

// One match of a league: the template of the whole opposing formation.
struct Match {
  engine::TemplateRef EnemyPatterns;
};

}  // namespace game

namespace engine {
// In the scene: {"EnemyPatterns": "Formations/L0M0"}.
template <>
struct FieldCodec<game::Match> {
  static constexpr const char* name = "Match";
  static platform::Json Write(const game::Match& v, const SaveContext& c);
  static void Read(const platform::Json& j, game::Match& v, LoadContext& c);
};
}  // namespace engine
