#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/nav/NavAgent.h"
#include "game/units/PlayerStats.h"

namespace game {

class PlayerBehaviour;

// On every own unit: its merge level and the marker shown while it is held.
class MergeBahaviour : public engine::Component {
 public:
  int32_t Level() const { return _level; }
  engine::NavAgent* Agent() const { return _agent.Get(); }
  const std::shared_ptr<PlayerStats>& Stats() const { return _stats; }

  void GrabbPlayer(bool value);
  // What a merge does to the two units is not decided yet: both stay as they are.
  void Merge() {}
  void Disable() {}

  void OnCreate() override;
  static void Register();

 private:
  engine::Ref<engine::GameObject> _selectedSprite;
  engine::Ref<PlayerBehaviour> _playerBehaviour;
  int32_t _level = 1;
  engine::Ref<engine::NavAgent> _agent;
  std::shared_ptr<PlayerStats> _stats;
};

}  // namespace game
