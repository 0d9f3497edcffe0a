#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "engine/core/Vector3.h"
#include "engine/nav/NavAgent.h"

namespace game {

class MergeBahaviour;

// The placement input: picks own units up with the pointer, drags them over
// the own half and drops them; creates new units near the spawn point.
class MergeManager : public engine::Component {
 public:
  // The layers of a unit while it is held and while it is at rest.
  static constexpr int kHeldLayer = 9;
  static constexpr int kRestLayer = 8;
  // Owned units per kind that the pitch holds: the own half takes 30 units
  // well apart, and a match with more would not leave the ball room to move.
  // Buying stops there; a larger saved count is kept, and this many are made.
  static constexpr int kMaxUnitsPerKind = 10;

  void UpdateMergeManager();
  bool CanMerge() const;
  void SpawnPlayer(bool save);
  void SpawnHeavyPlayer(bool save);
  void SpawnLightPlayer(bool save);

  MergeBahaviour* held() const { return _merger1.Get(); }
  MergeBahaviour* under() const { return _merger2.Get(); }

  static void Register();

 private:
  void Spawn(const engine::TemplateRef& unit, const engine::Vector3& saved, bool save);
  void Hold(MergeBahaviour& unit, bool held);

  engine::Ref<engine::GameObject> _spawnPlayerTransform;
  engine::TemplateRef _enemyPrfeab;
  engine::TemplateRef _hevyPlayer;
  engine::TemplateRef _lightPlayer;
  engine::Ref<engine::GameObject> _spawnPlayerPlane;
  engine::Ref<engine::GameObject> _playerParent;
  engine::Ref<MergeBahaviour> _merger1;
  engine::Ref<MergeBahaviour> _merger2;
  engine::Ref<engine::NavAgent> _agent;  // not used
};

}  // namespace game
