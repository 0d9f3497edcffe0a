/*
 * Keeps the balance in memory and has the game root save it after an add, a remove or a reset, so
 * GameManager::Instance() must exist by then. SaveCoins reads the balance back through
 * CurrentCoins, which is why _currentCoins is set first.
 */
#include "game/flow/CoinManager.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/core/TypeRegistry.h"
#include "game/flow/GameManager.h"
#include "game/flow/SavedProgress.h"

namespace game {

namespace {
// Coin sums saturate: a huge balance stays huge instead of wrapping negative.
int32_t Saturated(int64_t coins) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(coins, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}
}  // namespace

int32_t CoinManager::AddCoins(int32_t amount) {
  // The sum is taken in 64 bits: 2147483647 + 1 is clamped back to 2147483647.
  _currentCoins = Saturated(int64_t{_currentCoins} + amount);
  GameManager::Instance()->SaveCoins();
  return amount;
}

int32_t CoinManager::RemoveCoins(int32_t amount) {
  // With 30 coins, removing 50 gives -20, which max raises to 0.
  _currentCoins = std::max(0, Saturated(int64_t{_currentCoins} - amount));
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
  SavedProgress::Repair();
  _currentCoins = GameManager::GetSavedCoins();
}

void CoinManager::Register() {
  engine::TypeRegistry::Instance().Register<CoinManager, engine::Component>("Football.CoinManager");
}

}  // namespace game
