#include "game/flow/CoinManager.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/TypeRegistry.h"
#include "game/flow/GameManager.h"

namespace game {

int32_t CoinManager::AddCoins(int32_t amount) {
  // Saturates: a balance past the 32-bit range would wrap to a negative one.
  _currentCoins = static_cast<int32_t>(std::clamp<int64_t>(int64_t{_currentCoins} + amount, INT32_MIN, INT32_MAX));
  GameManager::Instance()->SaveCoins();
  return amount;
}

int32_t CoinManager::RemoveCoins(int32_t amount) {
  _currentCoins = std::max(0, _currentCoins - amount);
  GameManager::Instance()->SaveCoins();
  return _currentCoins;
}

void CoinManager::ResetCoins() {
  _currentCoins = 0;
  GameManager::Instance()->SaveCoins();
}

void CoinManager::LoadSavedCoins() {
  if (_loaded) return;
  _loaded = true;
  _currentCoins = GameManager::GetSavedCoins();
}

void CoinManager::Register() {
  engine::TypeRegistry::Instance().Register<CoinManager, engine::Component>("Football.CoinManager");
}

}  // namespace game
