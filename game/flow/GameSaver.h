#pragma once

#include <cstdint>

#include "engine/core/Component.h"

namespace game {

// An older saver kept for its frame-rate setting. Its static operations use
// the preference store directly; the game flow does not call them.
class GameSaver : public engine::Component {
 public:
  static void SaveCurrentLevel(int32_t levelNum);
  static void SaveCurrentCoins(int32_t coinsCount);
  static int32_t GetSavedLevel();
  static int32_t GetSavedCoins();
  static void ResetSavedLevel(int32_t levelNum);
  static void ResetSavedCoins(int32_t coinsCount);

  void OnStart() override;
  static void Register();
};

}  // namespace game
