#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Material.h"
#include "engine/core/Ref.h"
#include "game/enemies/League.h"

namespace game {

// Lays out the opposing formation of the current league and match, and tints
// the pitch to show the league.
class EnemySpawner : public engine::Component {
 public:
  static constexpr int kMatchesPerLeague = 10;
  static constexpr int kLeagues = 2;

  int32_t _currentMatch = 0;
  int32_t _currentLeague = 0;

  void SpawnPattern();
  // Throws std::out_of_range when the designer left the entry out.
  engine::TemplateRef GetPattern(int league, int match) const;
  void UpdateMapColor();

  // Reads the saved league and match once; the first frame and the game root both ask.
  void LoadSavedProgress();

  void OnStart() override;
  static void Register();

 private:
  engine::Ref<engine::GameObject> _enemyParent;
  bool _testPattern = false;
  engine::Ref<engine::GameObject> _testObject;
  std::vector<League> _leagues;
  std::vector<std::shared_ptr<engine::Material>> mat;
  bool _loaded = false;
};

}  // namespace game
