#include <gtest/gtest.h>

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

}  // namespace
