#include <gtest/gtest.h>

#include "CampaignTest.h"
#include "GameTest.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/flow/CoinManager.h"
#include "game/ui/UiManager.h"

namespace {

using FastUnitUnlockTest = GameTest;

// The tenth win unlocks the light unit, but the next-league button takes every
// coin: the unlocked button must not sell a unit for nothing.
TEST_F(FastUnitUnlockTest, TheUnlockedLightUnitIsOnlyBoughtAtItsPrice) {
  engine::PreferenceStore::SetInt("match", 9);
  engine::PreferenceStore::SetInt("coins", 30);
  Boot();
  engine::Button& fast = ButtonAt("UI/HomeScreen/BuyLightButton");
  EXPECT_FALSE(fast.interactable());

  ButtonAt("UI/HomeScreen/StartButton").Click();
  root().GoalManager()->ScoreGoal(game::Team::ALLY);
  Step();
  ASSERT_TRUE(scene().Find("UI/NewLeagueScreen")->activeInHierarchy());
  EXPECT_TRUE(fast.interactable()) << "unlocked with " << root().CoinManager()->CurrentCoins() << " coins";

  ButtonAt("UI/NewLeagueScreen/NextLeagueButton").Click();
  Step();
  EXPECT_EQ(root().CoinManager()->CurrentCoins(), 0);
  EXPECT_FALSE(fast.interactable());

  root().CoinManager()->AddCoins(15);
  root().UiManager()->UpdateCoinsUi();
  EXPECT_TRUE(fast.interactable());
}

// A relaunch in a league past the first shows the unit unlocked, and a finger's
// tap on its button buys it; in the first league the lock says how to open it.
TEST_F(FastUnitUnlockTest, ASavedLeaguePastTheFirstShowsTheUnitUnlockedAndATapBuysIt) {
  for (int league : {0, 1}) {
    SCOPED_TRACE("saved league " + std::to_string(league));
    engine::PreferenceStore::SetInt("league", league);
    engine::PreferenceStore::SetInt("coins", 30);
    StoreUnits(1, 0, 0);
    RestartApp();
    EXPECT_EQ(IsShown("UI/HomeScreen/FastLock"), league == 0);
    if (league == 0) {
      EXPECT_EQ(TextAt("UI/HomeScreen/FastLock/HintText"), "Complete league 1 to unlock");
    }

    engine::Vector2 at = campaign::Centre(ButtonAt("UI/HomeScreen/BuyLightButton"));
    engine::Input::pointer().Press(at);
    Step();
    engine::Input::pointer().Release();
    Step(3);
    EXPECT_EQ(StoredUnits().z, league == 0 ? 0.0f : 1.0f);
    EXPECT_EQ(root().CoinManager()->CurrentCoins(), league == 0 ? 30 : 15);
  }
}

}  // namespace
