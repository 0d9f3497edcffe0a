/*
 * Keeps the lists of units and balls below _playersParent and passes match events on to them. Init
 * scans the scene, StartGame and RestartGame scan again first, and the rest works from the last
 * scan, filtered by Live. A unit created after a scan is therefore absent until the next one.
 */
#include "game/units/PlayerManager.h"

#include <algorithm>
#include <functional>

#include "engine/core/TypeRegistry.h"
#include "game/ball/Ball.h"
#include "game/flow/GameManager.h"
#include "game/units/PlayerBehaviour.h"

namespace game {
namespace {

// Components of type T on active objects below `root`, in scene order.
template <class T>
std::vector<engine::Ref<T>> Below(engine::GameObject& root) {
  std::vector<engine::Ref<T>> found;
  std::function<void(engine::GameObject&)> visit = [&](engine::GameObject& go) {
    // An inactive or dying object ends the walk for its whole subtree.
    if (!go.activeInHierarchy() || go.isDestroyPending()) return;
    for (T* c : go.GetComponents<T>()) found.emplace_back(c);
    for (engine::Transform* child : go.transform().children()) visit(child->gameObject());
  };
  visit(root);
  return found;
}

// The live entries of a list of references, in order.
template <class T>
std::vector<T*> Live(const std::vector<engine::Ref<T>>& refs) {
  std::vector<T*> live;
  for (const auto& ref : refs) {
    // A reference can still resolve while its object waits to be destroyed, so both are tested.
    if (T* t = ref.Get(); t && !t->gameObject().isDestroyPending()) live.push_back(t);
  }
  return live;
}

}  // namespace

void PlayerManager::Init() {
  if (!_playersParent) throw std::logic_error("PlayerManager needs its _playersParent");
  _players = Below<PlayerBehaviour>(*_playersParent);
  _balls = Below<Ball>(*_playersParent);
}

void PlayerManager::StartGame() {
  Init();
  for (PlayerBehaviour* unit : GetAllPlayers()) unit->StartGame();
  for (Ball* ball : Balls()) ball->StartGame();
}

// Balls get no stop call; only units do.
void PlayerManager::StopGame() {
  for (PlayerBehaviour* unit : GetAllPlayers()) unit->StopGame();
}

void PlayerManager::RestartGame() {
  Init();
  for (PlayerBehaviour* unit : GetAllPlayers()) unit->RestartGame();
  for (Ball* ball : Balls()) ball->RestartGame();
}

void PlayerManager::UpdatePlayerManager() {
  GameManager* root = GameManager::Instance();
  if (!root || !root->GameStarted) return;
  for (PlayerBehaviour* unit : GetAllPlayers()) unit->UpdatePlayer();
}

std::vector<PlayerBehaviour*> PlayerManager::GetPlayersByTeam(Team team) const {
  std::vector<PlayerBehaviour*> units;
  for (PlayerBehaviour* unit : GetAllPlayers()) {
    if (unit->CurrentTeam() == team) units.push_back(unit);
  }
  return units;
}

// Returns a fresh vector, so RemovePlayer during a loop over it does not upset the iteration; the
// raw pointers are for immediate use.
std::vector<PlayerBehaviour*> PlayerManager::GetAllPlayers() const { return Live(_players); }

std::vector<Ball*> PlayerManager::Balls() const { return Live(_balls); }

void PlayerManager::RemovePlayer(PlayerBehaviour& player) {
  // Dropped from the list first, so later queries miss the unit whatever the timing of Destroy.
  std::erase_if(_players, [&](const engine::Ref<PlayerBehaviour>& ref) { return ref.Get() == &player; });
  engine::Object::Destroy(player.gameObject());
}

void PlayerManager::Register() {
  engine::TypeRegistry::Instance()
      .Register<PlayerManager, engine::Component>("Football.PlayerManager")
      .Field("_playersParent", &PlayerManager::_playersParent);
}

}  // namespace game
