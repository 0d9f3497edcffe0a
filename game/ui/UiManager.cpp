/*
 * Drives the game's screens from button clicks and match results, and keeps the coin text, buy
 * buttons and match display in step with the managers behind them. Init has to run first: it
 * caches the merge and coin managers and wires the buttons, whose handlers then run the game.
 * Screens are switched by activating one and deactivating others, and each path back to the home
 * screen refreshes coins, buttons and tutorial slide. The match number here counts from 1 and runs
 * beside the spawner's own count, so both must advance together.
 */
#include "game/ui/UiManager.h"

#include <functional>

#include "engine/console/Console.h"
#include "engine/core/TypeRegistry.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/ui/ScreenRect.h"
#include "game/enemies/EnemySpawner.h"
#include "game/flow/CoinManager.h"
#include "game/flow/GameManager.h"
#include "game/analytics/GameplayAnalytics.h"
#include "game/ui/TutorialManager.h"
#include "game/units/MergeManager.h"

namespace game {
namespace {
// An empty reference is skipped, so a scene without one of the screens still runs.
void Show(const engine::Ref<engine::GameObject>& screen, bool shown) {
  if (screen) screen->SetActive(shown);
}
}  // namespace

// The animators are gathered and the managers cached before ShowHomeScreen, which uses both.
void UiManager::Init() {
  InitUiAnimators();
  GameManager* root = GameManager::Instance();
  // The spawner's copy of the saved progress, already moved on past a completed
  // league: a saved match 10 must not count as the tenth win again.
  _currentLeague = root->EnemySpawner()->_currentLeague;
  // The spawner counts matches from 0 and this class from 1: a spawner value of 3 is shown as
  // match 4.
  _currentMatch = root->EnemySpawner()->_currentMatch + 1;
  _mergeManager = root->MergeManager();
  _coinManager = root->CoinManager();
  SetOnClickListeners();
  // A staff install's counter and Log button sit beside PLAY, clear of the pitch and the buttons.
  if (auto* rect = _startGameButton ? _startGameButton->GetComponent<engine::ScreenRect>() : nullptr) {
    // The row is the button's vertical middle: edges at 100 and 180 give 140.
    engine::Console::Instance().SetOverlayRow((rect->min().y + rect->max().y) / 2);
  }
  ShowHomeScreen();
  UpdateBuyButtons();
  UpdateMatch();
  ShowNewLeague(false);
  // A completed league keeps the fast unit unlocked across launches.
  UnlockFastPlayer(GameManager::GetSavedLeague() >= 1);
}

// Looks at the save state each frame, so the notice comes and goes with the problem; SetActive is
// called only when the state changes.
void UiManager::OnUpdate() {
  if (_noSaveNotice) {
    bool shown = !engine::PreferenceStore::SaveProblem().empty();
    if (_noSaveNotice->activeSelf() != shown) _noSaveNotice->SetActive(shown);
  }
}

void UiManager::InitUiAnimators() {
  // Emptied first, so a second Init does not list an animator twice.
  _homeAnimators.clear();
  if (!_homeScreen) return;
  // Walks the whole tree below the home screen, parents before children. It is a std::function
  // because the lambda has to call itself by name.
  std::function<void(engine::GameObject&)> visit = [&](engine::GameObject& go) {
    for (engine::Animator* a : go.GetComponents<engine::Animator>()) _homeAnimators.emplace_back(a);
    for (engine::Transform* child : go.transform().children()) visit(child->gameObject());
  };
  visit(*_homeScreen);
}

void UiManager::SetOnClickListeners() {
  auto listen = [](const engine::Ref<engine::Button>& button, std::function<void()> handler) {
    if (!button) return;
    // Old handlers go first; otherwise a repeated Init would make one click buy two units.
    button->RemoveAllClickListeners();
    button->AddClickListener(std::move(handler));
  };
  listen(_startGameButton, [this] { StartGame(); });
  listen(_nextMatchButton, [this] { NextMatch(); });
  listen(_retryButton, [this] { RestartGame(); });
  listen(_restartButton, [this] { RestartGame(); });
  listen(_nextLeagueButton, [this] { NextLeague(); });
  listen(_spawnPlayerButton, [this] { Buy(&MergeManager::SpawnPlayer, kNormalPrice, "normal"); });
  listen(_buyHeavyPlayerButton, [this] { Buy(&MergeManager::SpawnHeavyPlayer, kHeavyPrice, "heavy"); });
  listen(_buyLightPlayerButton, [this] { Buy(&MergeManager::SpawnLightPlayer, kLightPrice, "light"); });
}

// Checks neither balance nor room: the buttons' interactable state is the gate. The coin display
// is refreshed last, because it reads the balance and the saved unit counts that the two steps
// before it change.
void UiManager::Buy(void (MergeManager::*spawn)(bool), int32_t price, const char* kind) {
  ((*_mergeManager).*spawn)(true);
  int32_t balance = _coinManager->RemoveCoins(price);
  UpdateCoinsUi();
  GameplayAnalytics::UnitBought(kind, price, balance);
}

void UiManager::StartGame() {
  GameManager* root = GameManager::Instance();
  root->GameStarted = true;
  // The match's start event goes out with the in-game menu open.
  ShowInGameScreen();
  root->StartGame();
  // Slide 0 hides the tutorial once play begins.
  root->TutorialManager()->ShowTutorialSlide(0);
}

// Serves both the retry and the in-game restart button. The match number stays, so the same match
// is played again.
void UiManager::RestartGame() {
  UpdateBuyButtons();
  GameManager* root = GameManager::Instance();
  root->StopGame();
  root->RestartGame();
  ShowHomeScreen();
}

void UiManager::NextMatch() {
  UpdateBuyButtons();
  GameManager* root = GameManager::Instance();
  // Both counters move before SaveMatch and RestartGame, so neither call works with the finished
  // match's number.
  root->EnemySpawner()->_currentMatch += 1;
  _currentMatch += 1;
  root->SaveMatch();
  root->StopGame();
  root->RestartGame();
  ShowHomeScreen();
  UpdateMatch();
}

// CheckForNextLeague has left the match number at 0, so NextMatch brings it to 1. The new-league
// screen is hidden separately because ShowHomeScreen does not touch it.
void UiManager::NextLeague() {
  NextMatch();
  ShowNewLeague(false);
  _coinManager->ResetCoins();
  UpdateCoinsUi();
  GameManager::Instance()->ResetCharacters();
  _mergeManager->SpawnPlayer(true);
}

void UiManager::ShowHomeScreen() {
  UpdateCoinsUi();
  Show(_homeScreen, true);
  Show(_winScreen, false);
  Show(_loseScreen, false);
  Show(_inGameScreen, false);
  CheckForTutorial();
  GameplayAnalytics::OpenMenu("home");
  for (auto& animator : _homeAnimators) {
    if (animator) animator->SetTrigger(ShowTriggerHash);
  }
}

void UiManager::ShowInGameScreen() {
  for (auto& animator : _homeAnimators) {
    if (!animator) continue;
    animator->SetTrigger(HideTriggerHash);
    // Clears a Show trigger that has not been consumed yet, so it cannot play the screen in again
    // after Hide.
    animator->ResetTrigger(ShowTriggerHash);
  }
  Show(_homeScreen, false);
  Show(_winScreen, false);
  Show(_loseScreen, false);
  Show(_inGameScreen, true);
  GameplayAnalytics::OpenMenu("in game");
}

void UiManager::ShowEndGameScreen(bool victory) {
  // The in-game screen goes with every result screen, the new-league one too:
  // its restart button must not skip the league's end.
  Show(_homeScreen, false);
  Show(_inGameScreen, false);
  // The order of the test matters: CheckForNextLeague resets units, so it must run only on a win.
  // Losing match 10 keeps the units and shows the lose screen.
  if (victory && CheckForNextLeague()) {
    GameplayAnalytics::OpenMenu("new league");
    // Leagues count from 0 internally, so finishing league 0 is reported as 1.
    GameplayAnalytics::LeagueCompleted(GameManager::Instance()->EnemySpawner()->_currentLeague + 1);
    return;
  }
  Show(victory ? _winScreen : _loseScreen, true);
  GameplayAnalytics::OpenMenu("result");
}

// Has side effects when it returns true. A win in match 9 returns false and leads to the normal
// win screen; a win in match 10 ends the league.
bool UiManager::CheckForNextLeague() {
  if (_currentMatch >= 10) {
    GameManager* root = GameManager::Instance();
    root->ResetSavedUnits();
    root->ResetCharacters();
    // Comes after the reset of the saved units, since its room check reads those counts.
    UnlockFastPlayer(true);
    _currentMatch = 0;
    ShowNewLeague(true);
    return true;
  }
  ShowNewLeague(false);
  return false;
}

void UiManager::ShowNewLeague(bool value) { Show(_newLeagueScreen, value); }

// Fills both result screens, as the caller does not say which one will be shown.
void UiManager::UpdateGainedCoins(int32_t amount) {
  std::string text = "+" + std::to_string(amount);
  if (_winEarnedCoins) _winEarnedCoins->SetText(text);
  if (_loseEarnedCoins) _loseEarnedCoins->SetText(text);
}

void UiManager::UpdateCoinsUi() {
  if (_currentCoinsText && _coinManager) _currentCoinsText->SetText(std::to_string(_coinManager->CurrentCoins()));
  UpdateBuyButtons();
}

void UiManager::UpdateBuyButtons() {
  if (!_coinManager) return;
  int32_t balance = _coinManager->CurrentCoins();
  // The saved counts are packed in a vector: x normal, y heavy, z light. With the default
  // thresholds and room for each kind, a balance of 15 enables normal and light but not heavy.
  engine::Vector3 owned = GameManager::GetSavedUnits();
  auto room = [](float count) { return count < static_cast<float>(MergeManager::kMaxUnitsPerKind); };
  if (_buyHeavyPlayerButton) _buyHeavyPlayerButton->SetInteractable(balance >= heavyCost && room(owned.y));
  // Once unlocked, the light unit is bought by price like the others, even while the saved league is still 0.
  if (_fastPlayerUnlocked && _buyLightPlayerButton) {
    _buyLightPlayerButton->SetInteractable(balance >= fastCost && room(owned.z));
  }
  if (_spawnPlayerButton) _spawnPlayerButton->SetInteractable(balance >= normalCost && room(owned.x));
}

void UiManager::UnlockFastPlayer(bool value) {
  // Set before UpdateBuyButtons, which reads it. That method leaves the light button alone while
  // locked, so the button is also set here, where false disables it.
  _fastPlayerUnlocked = value;
  UpdateBuyButtons();
  if (_buyLightPlayerButton) {
    bool affordable = _coinManager && _coinManager->CurrentCoins() >= fastCost;
    bool room = GameManager::GetSavedUnits().z < static_cast<float>(MergeManager::kMaxUnitsPerKind);
    _buyLightPlayerButton->SetInteractable(value && affordable && room);
    for (engine::Transform* child : _buyLightPlayerButton->transform().children()) child->gameObject().SetActive(value);
  }
  Show(_fastPlayerLock, !value);
}

void UiManager::UpdateMatch() {
  int m = _currentMatch;
  if (m > 9) return;
  for (int i = 0; i < static_cast<int>(_curretnMatchDispaly.size()) && i < 10; ++i) {
    auto& image = _curretnMatchDispaly[static_cast<size_t>(i)];
    if (!image) continue;
    // In match 4, images 0 to 2 get the reached colour and 4 onward the unreached one; image 3 is
    // then overwritten with the current colour.
    image->SetColor(i <= m - 2 ? _reachedMatchColor : _unreachedMatchColor);
    if (i == m - 1) image->SetColor(_currentMatchColor);
  }
}

void UiManager::CheckForTutorial() {
  // Match numbers serve directly as slide numbers in the first league; later leagues pass 10
  // whatever the match.
  GameManager::Instance()->TutorialManager()->ShowTutorialSlide(_currentLeague <= 0 ? _currentMatch : 10);
}

void UiManager::Register() {
  // The strings are the registered names, independent of the C++ members, so their spelling has to
  // match the data that uses them. Managers, animators and match state are left out because they
  // are set at run time.
  engine::TypeRegistry::Instance()
      .Register<UiManager, engine::Component>("Football.UiManager")
      .Field("normalCost", &UiManager::normalCost)
      .Field("heavyCost", &UiManager::heavyCost)
      .Field("fastCost", &UiManager::fastCost)
      .Field("_homeScreen", &UiManager::_homeScreen)
      .Field("_startGameButton", &UiManager::_startGameButton)
      .Field("_spawnPlayerButton", &UiManager::_spawnPlayerButton)
      .Field("_buyHeavyPlayerButton", &UiManager::_buyHeavyPlayerButton)
      .Field("_buyLightPlayerButton", &UiManager::_buyLightPlayerButton)
      .Field("_fastPlayerLock", &UiManager::_fastPlayerLock)
      .Field("_currentCoinsText", &UiManager::_currentCoinsText)
      .Field("_currentMatchText", &UiManager::_currentMatchText)
      .Field("_curretnMatchDispaly", &UiManager::_curretnMatchDispaly)
      .Field("_currentMatchColor", &UiManager::_currentMatchColor)
      .Field("_unreachedMatchColor", &UiManager::_unreachedMatchColor)
      .Field("_reachedMatchColor", &UiManager::_reachedMatchColor)
      .Field("_winScreen", &UiManager::_winScreen)
      .Field("_nextMatchButton", &UiManager::_nextMatchButton)
      .Field("_winEarnedCoins", &UiManager::_winEarnedCoins)
      .Field("_loseScreen", &UiManager::_loseScreen)
      .Field("_retryButton", &UiManager::_retryButton)
      .Field("_loseEarnedCoins", &UiManager::_loseEarnedCoins)
      .Field("_inGameScreen", &UiManager::_inGameScreen)
      .Field("_restartButton", &UiManager::_restartButton)
      .Field("_newLeagueScreen", &UiManager::_newLeagueScreen)
      .Field("_nextLeagueButton", &UiManager::_nextLeagueButton)
      .Field("_noSaveNotice", &UiManager::_noSaveNotice);
}

}  // namespace game
