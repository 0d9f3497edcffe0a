#include <gtest/gtest.h>

#include "GameTest.h"
#include "game/units/PlayerBehaviour.h"
#include "game/units/PlayerManager.h"

namespace {

using MatchTest = GameTest;

TEST_F(MatchTest, AFreshLaunchPlaysAMatchToAGoal) {
  Boot(3);
  EXPECT_TRUE(root().CanPlacePlayers);
  ButtonAt("UI/HomeScreen/StartButton").Click();
  EXPECT_TRUE(root().GameStarted);
  int frames = PlayUntilResult(60 * 60);
  ASSERT_GT(frames, 0) << "no goal within 60 s";
  engine::Vector2 result = root().GoalManager()->Result();
  EXPECT_EQ(result.x + result.y, 1);
  EXPECT_FALSE(root().CanPlacePlayers);
}

}  // namespace
