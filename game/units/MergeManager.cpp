/*
 * Turns pointer input into picking up, dragging and dropping units while no match runs, and
 * creates new units on request. UpdateMergeManager polls the mouse: a press fills _merger1, a drag
 * moves that unit and keeps _merger2 set to the unit under the pointer, and a release compares the
 * two and lets go. Hold applies the visible side of pick-up and drop. The three spawn methods
 * differ just in template and saved vector and share Spawn.
 */
#include "game/units/MergeManager.h"

#include "engine/core/Camera.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Random.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "game/flow/GameManager.h"
#include "game/units/MergeBahaviour.h"

namespace game {

using engine::Input;
using engine::LayerMask;
using engine::Physics;

namespace {
constexpr float kRayLength = 9999.0f;

// Only the unit and its first child change layer; further children keep theirs.
void SetUnitLayer(engine::GameObject& unit, int layer) {
  unit.SetLayer(layer);
  if (unit.transform().childCount() > 0) unit.transform().GetChild(0)->gameObject().SetLayer(layer);
}
}  // namespace

void MergeManager::UpdateMergeManager() {
  GameManager* root = GameManager::Instance();
  if (!root || root->GameStarted || !root->CanPlacePlayers) return;
  engine::Camera* camera = engine::Camera::main();
  if (!camera) return;
  engine::Ray ray = camera->ScreenPointToRay(Input::mousePosition());

  if (Input::GetMouseButtonDown(0)) {
    if (auto hit = Physics::Raycast(ray, kRayLength, LayerMask::GetMask({"Grabbable"}))) {
      _merger1 = hit->gameObject().GetComponent<MergeBahaviour>();
      if (!_merger1) return;
      Hold(*_merger1, true);
    }
  } else if (Input::GetMouseButton(0) && _merger1) {
    // Off the merge area the ray finds nothing, so the unit waits at its last spot; over it, only
    // x and z follow and the height stays.
    if (auto ground = Physics::Raycast(ray, kRayLength, LayerMask::GetMask({"MergeArea"}))) {
      engine::Transform& t = _merger1->transform();
      t.SetPosition({ground->point.x, t.position().y, ground->point.z});
    }
    if (auto other = Physics::Raycast(ray, kRayLength, LayerMask::GetMask({"Grabbable"}))) {
      _merger2 = other->gameObject().GetComponent<MergeBahaviour>();
      if (!_merger2) return;
    } else {
      _merger2 = nullptr;
    }
  }

  if (Input::GetMouseButtonUp(0)) {
    if (_spawnPlayerPlane) _spawnPlayerPlane->SetActive(false);
    if (_merger1) {
      // Decided before _merger1 is cleared, since CanMerge reads it.
      bool merge = CanMerge();
      Hold(*_merger1, false);
      if (merge) _merger1->Merge();
      _merger1 = nullptr;
    }
  }
}

void MergeManager::Hold(MergeBahaviour& unit, bool held) {
  unit.GrabbPlayer(held);
  SetUnitLayer(unit.gameObject(), held ? kHeldLayer : kRestLayer);
  // Releasing does not hide the plane here; the button-up branch does, even when no unit was held.
  if (held && _spawnPlayerPlane) _spawnPlayerPlane->SetActive(true);
}

bool MergeManager::CanMerge() const { return _merger1 && _merger2 && _merger1->Level() == _merger2->Level(); }

void MergeManager::SpawnPlayer(bool save) { Spawn(_enemyPrfeab, {1, 0, 0}, save); }
void MergeManager::SpawnHeavyPlayer(bool save) { Spawn(_hevyPlayer, {0, 1, 0}, save); }
void MergeManager::SpawnLightPlayer(bool save) { Spawn(_lightPlayer, {0, 0, 1}, save); }

// Checks its references before making anything. The random offset is at most 2 either way on x and
// z: a spawn point at (5, 0, 3) with offsets -1.5 and 0.5 gives (3.5, 0, 3.5). Neither the price
// nor kMaxUnitsPerKind is checked here, so that is left to the caller.
void MergeManager::Spawn(const engine::TemplateRef& unit, const engine::Vector3& saved, bool save) {
  if (!unit || !_spawnPlayerTransform || !_playerParent) {
    throw std::logic_error("MergeManager needs its unit templates, spawn point and unit parent");
  }
  float a = engine::Random::Range(-2.0f, 2.0f);
  float b = engine::Random::Range(-2.0f, 2.0f);
  engine::Vector3 position = _spawnPlayerTransform->transform().position() + engine::Vector3{a, 0, b};
  // All or nothing: a unit that cannot be made is not saved, and one that cannot be saved is taken away again.
  engine::GameObject& made =
      engine::Object::Instantiate(*unit, position, engine::Quaternion::Euler(0, 90, 0), &_playerParent->transform());
  if (!save) return;
  try {
    GameManager::Instance()->SaveNewUnit(saved);
  } catch (...) {
    engine::Object::Destroy(made);
    // Rethrown so the caller learns that no unit was added.
    throw;
  }
}

void MergeManager::Register() {
  engine::TypeRegistry::Instance()
      .Register<MergeManager, engine::Component>("Football.MergeManager")
      .Field("_spawnPlayerTransform", &MergeManager::_spawnPlayerTransform)
      .Field("_enemyPrfeab", &MergeManager::_enemyPrfeab)
      .Field("_hevyPlayer", &MergeManager::_hevyPlayer)
      .Field("_lightPlayer", &MergeManager::_lightPlayer)
      .Field("_spawnPlayerPlane", &MergeManager::_spawnPlayerPlane)
      .Field("_playerParent", &MergeManager::_playerParent);
}

}  // namespace game
