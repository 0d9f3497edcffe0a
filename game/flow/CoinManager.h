#pragma once

#include <cstdint>

#include "engine/core/Component.h"

namespace game {

// The coin balance, written back to the saved progress after every change.
class CoinManager : public engine::Component {
 public:
  int32_t CurrentCoins() const { return _currentCoins; }
  void SetCurrentCoins(int32_t coins) { _currentCoins = coins; }

  // Returns `amount`, not the new balance.
  int32_t AddCoins(int32_t amount);
  // Never below 0. Returns the new balance.
  int32_t RemoveCoins(int32_t amount);
  void ResetCoins();

  // Reads the saved balance once; the first frame and the game root both ask.
  void LoadSavedCoins();

  void OnStart() override { LoadSavedCoins(); }
  static void Register();

 private:
  int32_t _currentCoins = 0;
  bool _loaded = false;
};

}  // namespace game
