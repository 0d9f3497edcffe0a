#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/flow/Team.h"

namespace game {

class Ball;
class PlayerBehaviour;

// Knows the units and balls of the match (everything below _playersParent)
// and runs the units' per-frame work while a match runs.
class PlayerManager : public engine::Component {
 public:
  void Init();
  void StartGame();
  void StopGame();
  void RestartGame();
  void UpdatePlayerManager();
  std::vector<PlayerBehaviour*> GetPlayersByTeam(Team team) const;
  std::vector<PlayerBehaviour*> GetAllPlayers() const;
  void RemovePlayer(PlayerBehaviour& player);
  std::vector<Ball*> Balls() const;

  void OnCreate() override { _players.clear(); }
  static void Register();

 private:
  engine::Ref<engine::GameObject> _playersParent;
  std::vector<engine::Ref<Ball>> _balls;
  std::vector<engine::Ref<PlayerBehaviour>> _players;
};

}  // namespace game
