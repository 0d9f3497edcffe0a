// The game's cheat commands, run through the developer console.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <ostream>
#include <string>

#include "CampaignTest.h"
#include "engine/console/Console.h"
#include "engine/core/Material.h"
#include "engine/core/Resources.h"
#include "game/enemies/EnemySpawner.h"
#include "sdk/data/DataCache.h"

namespace {

constexpr const char* kCoinsLabel = "UI/HomeScreen/CoinsPanel/CoinsText";

std::shared_ptr<engine::Material> Pitch() { return engine::Resources::LoadAsset<engine::Material>("Materials/Pitch"); }

// Children keep their order, so the last one is the newest layout even if an older one is still
// there. With no layout the name is empty.
std::string LastFormation(const engine::Scene& scene) {
  const auto& formations = scene.Find("/Pitch/Players/Enemies")->transform().children();
  return formations.empty() ? "" : formations.back()->gameObject().name();
}

class CheatsTest : public CampaignTest {
 protected:
  // The step afterwards lets the command's effects reach the scene. A failed ASSERT leaves this
  // helper but not the calling test, which then runs on to its own checks.
  void Run(const char* name) {
    engine::Console& console = engine::Console::Instance();
    engine::ConsoleCommand* command = console.FindCommand(name);
    ASSERT_NE(command, nullptr) << name;
    console.Execute(*command);
    Step();
  }
};

TEST_F(CheatsTest, UnlimitedCoinsAddsNineThousandNineHundredNinetyNineEachRunSavedAndShown) {
  Save({.coins = 5, .units = engine::Vector3{1, 0, 0}});
  Boot();
  ASSERT_FALSE(ButtonAt("UI/HomeScreen/BuyHeavyButton").interactable());
  Run("Cheats/UnlimitedCoins");
  Run("Cheats/UnlimitedCoins");
  // 5 + 9999 + 9999 = 20003, so both runs add to the balance rather than set it.
  EXPECT_EQ(coins(), 20003);
  EXPECT_EQ(TextAt(kCoinsLabel), "20003");
  EXPECT_TRUE(ButtonAt("UI/HomeScreen/BuyHeavyButton").interactable());
  // This is CampaignTest's restart, which reports the loss of focus before it closes the store, as
  // when a phone app is sent to the background.
  RestartApp();
  EXPECT_EQ(coins(), 20003) << "saved";
}

TEST_F(CheatsTest, CoinsStopAtTheLargestBalanceInsteadOfWrapping) {
  const int32_t most = std::numeric_limits<int32_t>::max();
  // Five below the limit, so adding 9999 would overflow a 32-bit integer; the balance must stop at
  // 2147483647.
  Save({.coins = most - 5, .units = engine::Vector3{1, 0, 0}});
  Boot();
  Run("Cheats/UnlimitedCoins");
  EXPECT_EQ(coins(), most);
  EXPECT_EQ(TextAt(kCoinsLabel), std::to_string(most));
  EXPECT_EQ(sdk::DataCache::GetInt("coins"), most);
}

struct BossCase {
  // Counted from zero, while formation names count from one: index 0 belongs to "Formation L1
  // M10".
  int league;
  const char* formation;
  float pitchOffset;
};
std::ostream& operator<<(std::ostream& out, const BossCase& c) { return out << "league index " << c.league; }

class LoadBossLevelTest : public CheatsTest, public testing::WithParamInterface<BossCase> {};

TEST_P(LoadBossLevelTest, LaysOutTheLeaguesTenthFormationOnItsOwnPitchWithoutSavingTheJump) {
  const BossCase& c = GetParam();
  // The saved match index 2 differs from the boss match's 9, so the jump and the untouched store
  // can be told apart.
  Save({.league = c.league, .match = 2, .units = engine::Vector3{1, 0, 0}});
  Boot();
  Run("Cheats/LoadBossLevel");
  EXPECT_EQ(LastFormation(scene()), c.formation);
  EXPECT_EQ(spawner()._currentMatch, 9);
  EXPECT_EQ(spawner()._currentLeague, c.league);
  EXPECT_EQ(Pitch()->mainTextureOffset.x, c.pitchOffset);
  EXPECT_TRUE(root().CanPlacePlayers);
  EXPECT_FALSE(root().GameStarted);
  EXPECT_EQ(Shown("/UI/HomeScreen/Tutorial/Slide9"), c.league == 0) << "slides show in the first league only";
  EXPECT_EQ(sdk::DataCache::GetInt("match"), 2) << "the jump is not saved";
  std::string last = std::string("Pitch/Players/Enemies/") + c.formation;
  // The first count covers each layout under the parent, the second the newest alone; they agree
  // when no older layout still holds units. UnitsBelow skips objects waiting to be destroyed.
  EXPECT_EQ(UnitsBelow("Pitch/Players/Enemies").size(), UnitsBelow(last).size()) << "the old opponents are gone";
  // Without this, two empty counts would satisfy the comparison above.
  EXPECT_FALSE(UnitsBelow(last).empty());
}

INSTANTIATE_TEST_SUITE_P(Leagues, LoadBossLevelTest,
                         testing::Values(BossCase{0, "Formation L1 M10", 0.0f}, BossCase{1, "Formation L2 M10", 0.5f}));

TEST_F(CheatsTest, UnlockAllPlayersUnlocksTheLightUnitUntilTheNextLaunch) {
  // With 100 coins in hand, the lock and not the price is what keeps the light unit's button off
  // after the restart.
  Save({.coins = 100, .units = engine::Vector3{1, 0, 0}});
  Boot();
  ASSERT_TRUE(Shown("/UI/HomeScreen/FastLock"));
  Run("Cheats/UnlockAllPlayers");
  EXPECT_FALSE(Shown("/UI/HomeScreen/FastLock"));
  EXPECT_TRUE(ButtonAt("UI/HomeScreen/BuyLightButton").interactable());
  RestartApp();
  EXPECT_TRUE(Shown("/UI/HomeScreen/FastLock"));
  EXPECT_FALSE(ButtonAt("UI/HomeScreen/BuyLightButton").interactable());
}

TEST_F(CheatsTest, ResetDataReloadsTheGameOnTheSameSavedProgress) {
  // Two normal units and one heavy make the three allies expected after the reload.
  Save({.coins = 30, .league = 1, .match = 4, .units = engine::Vector3{2, 1, 0}});
  Boot();
  // A handle, not an address: the new root may be made where the old one was.
  engine::Ref<engine::GameObject> before = &game::GameManager::Instance()->gameObject();
  Run("Data/Reset Data");
  // Run has already stepped once; these frames give the reload time to replace the scene before
  // the new root is used.
  Step(2);
  ASSERT_NE(game::GameManager::Instance(), nullptr);
  // A Ref turns false once its object is destroyed, so this shows the old root is gone and was not
  // merely reset.
  EXPECT_FALSE(before) << "a new scene";
  EXPECT_EQ(coins(), 30);
  EXPECT_EQ(spawner()._currentLeague, 1);
  EXPECT_EQ(spawner()._currentMatch, 4);
  EXPECT_EQ(Allies().size(), 3u);
  EXPECT_EQ(TextAt(kCoinsLabel), "30");
}

}  // namespace
