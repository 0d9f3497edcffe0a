#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "GameTest.h"
#include "game/flow/CoinManager.h"
#include "game/units/PlayerBehaviour.h"
#include "game/units/PlayerManager.h"

namespace {

using engine::Vector3;
using game::Team;

class MatchTest : public GameTest {
 protected:
  // Three normal units a side: the allies from the saved counts, the enemies
  // placed in a line on their half in place of the layout.
  void BootThreeAgainstThree(uint32_t seed) {
    StoreUnits(3, 0, 0);
    Boot(seed);
    ClearEnemies();
    for (float z : {-2.5f, 0.0f, 2.5f}) AddUnit("EnemyNormal", {4, 0, z}, engine::Quaternion::Euler(0, -90, 0));
    Step();
  }
  std::vector<Vector3> Positions() {
    std::vector<Vector3> positions;
    for (game::PlayerBehaviour* unit : UnitsBelow("Pitch/Players")) positions.push_back(unit->transform().position());
    return positions;
  }
  static float LargestMove(const std::vector<Vector3>& a, const std::vector<Vector3>& b) {
    float largest = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) largest = std::max(largest, Vector3::Distance(a[i], b[i]));
    return largest;
  }
};

TEST_F(MatchTest, AFreshLaunchPlaysAMatchToAGoal) {
  Boot(3);
  EXPECT_TRUE(root().CanPlacePlayers);
  ClickStart();
  EXPECT_TRUE(root().GameStarted);
  int frames = PlayUntilResult(60 * 60);
  ASSERT_GT(frames, 0) << "no goal within 60 s";
  engine::Vector2 result = root().GoalManager()->Result();
  EXPECT_EQ(result.x + result.y, 1);
  EXPECT_FALSE(root().CanPlacePlayers);
}

class ThreeAgainstThreeTest : public MatchTest, public testing::WithParamInterface<uint32_t> {};

TEST_P(ThreeAgainstThreeTest, RunsFromTheStartToAGoal) {
  BootThreeAgainstThree(GetParam());
  ClickStart();
  game::PlayerManager& players = *root().PlayerManager();
  ASSERT_EQ(players.GetPlayersByTeam(Team::ALLY).size(), 3u);
  ASSERT_EQ(players.GetPlayersByTeam(Team::ENEMY).size(), 3u);

  int frames = PlayUntilResult(90 * 60);
  ASSERT_GT(frames, 0) << "no goal within 90 s";
  engine::Vector2 result = root().GoalManager()->Result();
  EXPECT_EQ(result.x + result.y, 1);
  EXPECT_FALSE(root().CanPlacePlayers);
  EXPECT_TRUE(IsShown(result.x > 0 ? "UI/WinScreen" : "UI/LoseScreen"));
  const int32_t coins = root().CoinManager()->CurrentCoins();
  EXPECT_GE(coins, 10);
  EXPECT_LE(coins, 14);
  EXPECT_EQ(engine::PreferenceStore::GetInt("coins"), coins);

  // Thrown back by the goal, the units get up, and then stand until the
  // player goes on: nobody walks on behind the result screen.
  Step(4 * 60);
  std::vector<Vector3> resting = Positions();
  Step(2 * 60);
  EXPECT_LT(LargestMove(resting, Positions()), 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Seeds, ThreeAgainstThreeTest, testing::Values(1u, 2u, 3u, 4u, 5u), testing_support::SeedName());

}  // namespace
