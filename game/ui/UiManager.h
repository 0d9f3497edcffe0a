#pragma once

#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

class CoinManager;
class MergeManager;

// The five screens (home, in game, win, lose, new league), their buttons, the
// coin balance, the buy buttons by price and the match display; over them a
// notice while progress is not being saved.
class UiManager : public engine::Component {
 public:
  // The prices taken when a unit is bought; the designer thresholds below only
  // enable the buttons.
  static constexpr int32_t kNormalPrice = 10;
  static constexpr int32_t kHeavyPrice = 20;
  static constexpr int32_t kLightPrice = 15;

  void Init();
  void NextMatch();
  void ShowHomeScreen();
  void ShowEndGameScreen(bool victory);
  void UpdateGainedCoins(int32_t amount);
  void UpdateCoinsUi();
  void UnlockFastPlayer(bool value);
  void OnUpdate() override;

  static void Register();

 private:
  void InitUiAnimators();
  void SetOnClickListeners();
  void StartGame();
  void RestartGame();
  void NextLeague();
  void ShowInGameScreen();
  void CheckForTutorial();
  bool CheckForNextLeague();
  void ShowNewLeague(bool value);
  void UpdateBuyButtons();
  void UpdateMatch();
  void Buy(void (MergeManager::*spawn)(bool), int32_t price, const char* kind);

  int32_t normalCost = 10;
  int32_t heavyCost = 20;
  int32_t fastCost = 15;
  // Home screen
  engine::Ref<engine::GameObject> _homeScreen;
  engine::Ref<engine::Button> _startGameButton;
  engine::Ref<engine::Button> _spawnPlayerButton;
  engine::Ref<engine::Button> _buyHeavyPlayerButton;
  engine::Ref<engine::Button> _buyLightPlayerButton;
  engine::Ref<engine::GameObject> _fastPlayerLock;
  engine::Ref<engine::Text> _currentCoinsText;
  engine::Ref<engine::Text> _currentMatchText;
  std::vector<engine::Ref<engine::Image>> _curretnMatchDispaly;
  engine::Color _currentMatchColor;
  engine::Color _unreachedMatchColor;
  engine::Color _reachedMatchColor;
  // Win screen
  engine::Ref<engine::GameObject> _winScreen;
  engine::Ref<engine::Button> _nextMatchButton;
  engine::Ref<engine::Text> _winEarnedCoins;
  // Lose screen
  engine::Ref<engine::GameObject> _loseScreen;
  engine::Ref<engine::Button> _retryButton;
  engine::Ref<engine::Text> _loseEarnedCoins;
  // InGame screen
  engine::Ref<engine::GameObject> _inGameScreen;
  engine::Ref<engine::Button> _restartButton;
  // New league screen
  engine::Ref<engine::GameObject> _newLeagueScreen;
  engine::Ref<engine::Button> _nextLeagueButton;
  engine::Ref<engine::GameObject> _noSaveNotice;

  engine::Ref<MergeManager> _mergeManager;
  engine::Ref<CoinManager> _coinManager;
  std::vector<engine::Ref<engine::Animator>> _homeAnimators;
  int32_t _currentMatch = 1;
  int32_t _currentLeague = 0;
  bool _fastPlayerUnlocked = false;  // by the tenth win or a saved league past the first

  static inline const int ShowTriggerHash = engine::Animator::StringToHash("Show");
  static inline const int HideTriggerHash = engine::Animator::StringToHash("Hide");
};

}  // namespace game
