#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

class PlayerBehaviour;

// On a unit's animated model: the kick animation calls Kick at the moment of
// the kick, and the unit's kind decides what the kick does.
class AnimatorEvents : public engine::Component {
 public:
  void Kick();
  void OnCreate() override;
  static void Register();

 private:
  engine::Ref<PlayerBehaviour> _player;
};

}  // namespace game
