/*
 * Caches the parent PlayerBehaviour on creation and forwards the animation's Kick event to it by
 * virtual call; without such a parent the event is dropped.
 */
#include "game/units/AnimatorEvents.h"

#include "engine/core/TypeRegistry.h"
#include "game/units/PlayerBehaviour.h"

namespace game {

void AnimatorEvents::OnCreate() { _player = gameObject().GetComponentInParent<PlayerBehaviour>(); }

void AnimatorEvents::Kick() {
  if (_player) _player->Kick();
}

void AnimatorEvents::Register() {
  engine::TypeRegistry::Instance()
      .Register<AnimatorEvents, engine::Component>("Football.AnimatorEvents")
      .Method("Kick", &AnimatorEvents::Kick);
}

}  // namespace game
