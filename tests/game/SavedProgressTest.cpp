#include <gtest/gtest.h>

#include <cmath>

#include "GameTest.h"
#include "engine/ui/Image.h"
#include "game/enemies/EnemySpawner.h"
#include "game/flow/CoinManager.h"
#include "game/units/HeavyBehaviour.h"
#include "game/units/LightBehaviour.h"

namespace {

using engine::PreferenceStore;
using engine::Vector3;
using game::Team;

class SavedProgressTest : public GameTest {
 protected:
  game::CoinManager& coins() { return *root().CoinManager(); }
  // Own units by kind: x normal, y heavy, z light.
  Vector3 CountAllies() {
    Vector3 count;
    for (game::PlayerBehaviour* unit : Allies()) {
      if (dynamic_cast<game::HeavyBehaviour*>(unit)) {
        count.y += 1;
      } else if (dynamic_cast<game::LightBehaviour*>(unit)) {
        count.z += 1;
      } else {
        count.x += 1;
      }
    }
    return count;
  }
};

TEST_F(SavedProgressTest, FirstLaunchStartsAtZeroWithOneSavedNormalUnit) {
  Boot();
  EXPECT_EQ(coins().CurrentCoins(), 0);
  EXPECT_EQ(root().EnemySpawner()->_currentLeague, 0);
  EXPECT_EQ(root().EnemySpawner()->_currentMatch, 0);
  EXPECT_EQ(TextAt("UI/HomeScreen/CoinsPanel/CoinsText"), "0");
  EXPECT_EQ(CountAllies(), Vector3(1, 0, 0));
  EXPECT_EQ(StoredUnits(), Vector3(1, 0, 0));
  EXPECT_EQ(PreferenceStore::GetString("units"), R"({"value":{"x":1.0,"y":0.0,"z":0.0}})");
  // Only a bought unit is saved at launch; the rest waits for its first change.
  EXPECT_FALSE(PreferenceStore::HasKey("coins"));
  EXPECT_FALSE(PreferenceStore::HasKey("match"));
  EXPECT_FALSE(PreferenceStore::HasKey("league"));
}

TEST_F(SavedProgressTest, TheFirstDisplayShowsTheStoredProgress) {
  PreferenceStore::SetInt("coins", 37);
  PreferenceStore::SetInt("league", 1);
  PreferenceStore::SetInt("match", 4);
  StoreUnits(2, 1, 1);
  Boot();

  // The home screen is built inside the root's first frame, before the coin
  // manager's and the spawner's own first frames would have loaded them.
  EXPECT_EQ(coins().CurrentCoins(), 37);
  EXPECT_EQ(TextAt("UI/HomeScreen/CoinsPanel/CoinsText"), "37");
  EXPECT_EQ(root().EnemySpawner()->_currentLeague, 1);
  EXPECT_EQ(root().EnemySpawner()->_currentMatch, 4);
  engine::Color current = ObjectAt("UI/HomeScreen/MatchDisplay/Match5").GetComponent<engine::Image>()->color();
  EXPECT_FLOAT_EQ(current.r, 0.98f);
  EXPECT_FLOAT_EQ(current.g, 0.76f);

  EXPECT_EQ(CountAllies(), Vector3(2, 1, 1));
  EXPECT_EQ(StoredUnits(), Vector3(2, 1, 1)) << "respawning saved units must not count them again";
}

TEST_F(SavedProgressTest, ABoughtHeavyUnitIsSavedAndComesBackAfterARelaunch) {
  PreferenceStore::SetInt("coins", 25);
  Boot(1);
  ButtonAt("UI/HomeScreen/BuyHeavyButton").Click();
  EXPECT_EQ(CountAllies(), Vector3(1, 1, 0));
  EXPECT_EQ(StoredUnits(), Vector3(1, 1, 0));
  EXPECT_EQ(PreferenceStore::GetInt("coins"), 5);
  std::vector<Vector3> before;
  for (game::PlayerBehaviour* unit : Allies()) before.push_back(unit->transform().position());

  RestartApp(2);
  EXPECT_EQ(coins().CurrentCoins(), 5);
  EXPECT_EQ(CountAllies(), Vector3(1, 1, 0));
  EXPECT_EQ(StoredUnits(), Vector3(1, 1, 0));
  Vector3 spawn = ObjectAt("Pitch/SpawnPoint").transform().position();
  for (game::PlayerBehaviour* unit : Allies()) {
    Vector3 p = unit->transform().position();
    EXPECT_LE(std::fabs(p.x - spawn.x), 2.0f);
    EXPECT_LE(std::fabs(p.z - spawn.z), 2.0f);
    for (const Vector3& old : before) EXPECT_GT(Vector3::Distance(p, old), 1e-3f) << "positions are not saved";
  }
}

TEST_F(SavedProgressTest, CoinOperationsClampAndSaveEveryChange) {
  struct Case {
    const char* name;
    int32_t balance;
    int32_t (*apply)(game::CoinManager&);
    int32_t result;
    int32_t after;
  };
  const Case cases[] = {
      {"AddCoins(12) at 0", 0, [](game::CoinManager& c) { return c.AddCoins(12); }, 12, 12},
      {"AddCoins(12) at 50", 50, [](game::CoinManager& c) { return c.AddCoins(12); }, 12, 62},
      {"RemoveCoins(20) at 15", 15, [](game::CoinManager& c) { return c.RemoveCoins(20); }, 0, 0},
      {"RemoveCoins(5) at 15", 15, [](game::CoinManager& c) { return c.RemoveCoins(5); }, 10, 10},
      {"ResetCoins() at 15", 15, [](game::CoinManager& c) { c.ResetCoins(); return 0; }, 0, 0},
  };
  Boot();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    coins().SetCurrentCoins(c.balance);
    EXPECT_EQ(c.apply(coins()), c.result);
    EXPECT_EQ(coins().CurrentCoins(), c.after);
    EXPECT_EQ(PreferenceStore::GetInt("coins", -1), c.after);
  }

  coins().SetCurrentCoins(40);
  coins().AddCoins(3);
  RestartApp();
  EXPECT_EQ(coins().CurrentCoins(), 43);
}

TEST_F(SavedProgressTest, TheTenthWinDeletesTheUnitsAndTheNextLeagueStartsOver) {
  PreferenceStore::SetInt("match", 9);
  PreferenceStore::SetInt("coins", 40);
  StoreUnits(2, 1, 0);
  Boot();
  ClickStart();
  PutInGoal(SceneBall(), Team::ENEMY);
  ASSERT_FALSE(root().GameStarted);
  EXPECT_TRUE(IsShown("UI/NewLeagueScreen"));
  EXPECT_FALSE(PreferenceStore::HasKey("units"));
  Step();
  EXPECT_TRUE(Allies().empty());

  ButtonAt("UI/NewLeagueScreen/NextLeagueButton").Click();
  Step();
  EXPECT_EQ(CountAllies(), Vector3(1, 0, 0));
  EXPECT_EQ(StoredUnits(), Vector3(1, 0, 0));
  EXPECT_EQ(PreferenceStore::GetInt("coins", -1), 0);
  EXPECT_EQ(coins().CurrentCoins(), 0);
}

TEST_F(SavedProgressTest, ASecondRootDoesNotReplaceTheInstanceAndADestroyedRootLeavesIt) {
  Boot();
  game::GameManager* first = &root();
  // Inactive, so that the second root, which has no managers, never runs a frame.
  engine::GameObject& other = scene().CreateGameObject("OtherGame");
  other.SetActive(false);
  other.AddComponent<game::GameManager>();
  EXPECT_EQ(game::GameManager::Instance(), first);

  engine::Object::Destroy(other);
  Step();
  EXPECT_EQ(game::GameManager::Instance(), first) << "destroying the second root must not clear the first";

  engine::Object::Destroy(first->gameObject());
  Step();
  EXPECT_EQ(game::GameManager::Instance(), nullptr);
}

TEST_F(SavedProgressTest, UnreadableStoredUnitsAreReportedAndKept) {
  PreferenceStore::SetString("units", "not json");
  PreferenceStore::SetInt("coins", 25);
  Boot();
  Step(10);
  EXPECT_EQ(CountLog(engine::LogLevel::Error, "\"units\" cannot be read"), 1);
  EXPECT_EQ(PreferenceStore::GetString("units"), "not json");
  EXPECT_TRUE(IsShown("UI/HomeScreen"));
  EXPECT_TRUE(root().CanPlacePlayers);

  // A unit that cannot be saved is not handed out, and not paid for.
  Vector3 before = CountAllies();
  ButtonAt("UI/HomeScreen/BuyNormalButton").Click();
  Step();
  EXPECT_EQ(CountAllies(), before);
  EXPECT_EQ(coins().CurrentCoins(), 25);
  EXPECT_EQ(PreferenceStore::GetString("units"), "not json");
}

}  // namespace
