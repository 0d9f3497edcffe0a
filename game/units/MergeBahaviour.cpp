/*
 * Links a unit's PlayerBehaviour to the placement code: holding it sets the grabbed animation and
 * shows the marker, each skipped if its reference is null.
 */
#include "game/units/MergeBahaviour.h"

#include "engine/core/TypeRegistry.h"
#include "game/units/PlayerBehaviour.h"

namespace game {

void MergeBahaviour::OnCreate() {
  _agent = GetComponent<engine::NavAgent>();
  _playerBehaviour = GetComponent<PlayerBehaviour>();
  _level = 1;
  // Shares the stats object the unit has at this moment; null without a PlayerBehaviour.
  _stats = _playerBehaviour ? _playerBehaviour->Stats() : nullptr;
}

void MergeBahaviour::GrabbPlayer(bool value) {
  if (_playerBehaviour) _playerBehaviour->GrabbPlayer(value);
  if (_selectedSprite) _selectedSprite->SetActive(value);
}

void MergeBahaviour::Register() {
  engine::TypeRegistry::Instance()
      .Register<MergeBahaviour, engine::Component>("Football.MergeBahaviour")
      .Field("_selectedSprite", &MergeBahaviour::_selectedSprite);
}

}  // namespace game
