/*
 * Checks how coins, league, match and unit counts survive launches, purchases, a league change and
 * damaged storage. The tests write values into the preference store first and then boot the game,
 * because the launch is what reads and repairs them. They then compare three views of the same
 * progress: the managers' values, the units and texts in the scene, and the raw stored entries. A
 * relaunch on the same data folder shows what was really saved. The parameterised cases do this
 * for values that cannot be used as they stand, which must be repaired once with the old text kept
 * under a backup key.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "GameTest.h"
#include "engine/ui/Image.h"
#include "game/enemies/EnemySpawner.h"
#include "game/flow/CoinManager.h"
#include "game/ui/UiManager.h"
#include "game/units/HeavyBehaviour.h"
#include "game/units/LightBehaviour.h"
#include "game/units/MergeManager.h"
#include "sdk/data/DataCache.h"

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
      // A unit that is neither heavy nor light counts as normal, so two plain units and one heavy
      // one give (2, 1, 0).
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
  // Pins the exact stored text, including the nesting under "value" and the decimal form of the
  // counts, which a numeric comparison would not notice changing.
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
  // The saved match counts from 0 and the display objects from 1, so match 4 is Match5. Its red
  // and green are those of the marker for the current match.
  engine::Color current = ObjectAt("UI/HomeScreen/MatchDisplay/Match5").GetComponent<engine::Image>()->color();
  EXPECT_FLOAT_EQ(current.r, 0.98f);
  EXPECT_FLOAT_EQ(current.g, 0.76f);

  EXPECT_EQ(CountAllies(), Vector3(2, 1, 1));
  EXPECT_EQ(StoredUnits(), Vector3(2, 1, 1)) << "respawning saved units must not count them again";
}

TEST_F(SavedProgressTest, ABoughtHeavyUnitIsSavedAndComesBackAfterARelaunch) {
  // A heavy unit costs 20, so 25 coins pay for one and leave the 5 checked below.
  PreferenceStore::SetInt("coins", 25);
  Boot(1);
  ButtonAt("UI/HomeScreen/BuyHeavyButton").Click();
  EXPECT_EQ(CountAllies(), Vector3(1, 1, 0));
  EXPECT_EQ(StoredUnits(), Vector3(1, 1, 0));
  EXPECT_EQ(PreferenceStore::GetInt("coins"), 5);
  std::vector<Vector3> before;
  // Copies the positions rather than keeping the unit pointers, because the restart destroys the
  // engine that holds those units.
  for (game::PlayerBehaviour* unit : Allies()) before.push_back(unit->transform().position());

  // Uses another seed than the first boot, so a repeated random sequence cannot be the reason for
  // a position that matches an old one.
  RestartApp(2);
  EXPECT_EQ(coins().CurrentCoins(), 5);
  EXPECT_EQ(CountAllies(), Vector3(1, 1, 0));
  EXPECT_EQ(StoredUnits(), Vector3(1, 1, 0));
  Vector3 spawn = ObjectAt("Pitch/SpawnPoint").transform().position();
  for (game::PlayerBehaviour* unit : Allies()) {
    Vector3 p = unit->transform().position();
    // The units may stand anywhere in a square of 4 by 4 centred on the spawn point; only x and z
    // are limited.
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
    // What the call returns, which is not the same thing for each operation: AddCoins gives the
    // amount added (12 at a balance of 50), RemoveCoins the balance left (10 after taking 5 from
    // 15). The lambda for ResetCoins supplies a 0 of its own.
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
  // One boot serves all the cases, since each sets its own starting balance. Taking 20 from 15
  // must stop at 0 and not reach -5.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    coins().SetCurrentCoins(c.balance);
    EXPECT_EQ(c.apply(coins()), c.result);
    EXPECT_EQ(coins().CurrentCoins(), c.after);
    // The default of -1 tells a missing key from a saved 0, which two of the cases expect.
    EXPECT_EQ(PreferenceStore::GetInt("coins", -1), c.after);
  }

  // Saves 40 + 3 and reads it back after a relaunch, so the check does not depend on the manager's
  // value in memory.
  coins().SetCurrentCoins(40);
  coins().AddCoins(3);
  RestartApp();
  EXPECT_EQ(coins().CurrentCoins(), 43);
}

TEST_F(SavedProgressTest, TheTenthWinDeletesTheUnitsAndTheNextLeagueStartsOver) {
  // Match 9 is the tenth, as the index counts from 0, so winning it ends the league.
  PreferenceStore::SetInt("match", 9);
  PreferenceStore::SetInt("coins", 40);
  StoreUnits(2, 1, 0);
  Boot();
  ClickStart();
  // The goal named is the one the enemy defends, so a ball in it is a win for the player.
  PutInGoal(SceneBall(), Team::ENEMY);
  ASSERT_FALSE(root().GameStarted);
  EXPECT_TRUE(IsShown("UI/NewLeagueScreen"));
  // The key itself must go, not merely hold zeros: without an entry, the next league begins with
  // one normal unit, as a first launch does.
  EXPECT_FALSE(PreferenceStore::HasKey("units"));
  Step();
  EXPECT_TRUE(Allies().empty());

  ButtonAt("UI/NewLeagueScreen/NextLeagueButton").Click();
  Step();
  EXPECT_EQ(CountAllies(), Vector3(1, 0, 0));
  EXPECT_EQ(StoredUnits(), Vector3(1, 0, 0));
  // The 40 coins from before the win do not carry over. The default of -1 makes sure that the 0
  // was really written.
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

  // From here on root() must not be used, because it dereferences the instance that this step
  // clears.
  engine::Object::Destroy(first->gameObject());
  Step();
  EXPECT_EQ(game::GameManager::Instance(), nullptr);
}

// A stored value the game cannot have written, how it is stored, and what the
// launch makes of it.
struct BadValue {
  // The preference key under test. It also forms the start of the backup key and the quoted name
  // in the expected warning.
  const char* key;
  const char* what;
  // Runs after the store is open and before the game boots. The folder is needed only by cases
  // that write to the database file directly.
  std::function<void(const std::filesystem::path& folder)> store;
  std::string oldText;  // what the backup key must hold
  // A double holds each int32 value exactly, so the cast back in the test loses nothing, even for
  // 2147483647.
  double repaired;      // the int value; unused for "units"
  Vector3 units;        // the repaired "units" when key is "units"
  const char* why = nullptr;  // what the warning says of it, when the case checks that
};

// Found by GoogleTest through the argument's type, so a failure names the key and the case.
void PrintTo(const BadValue& v, std::ostream* out) { *out << v.key << " " << v.what; }

class BadStoredValueTest : public SavedProgressTest, public testing::WithParamInterface<BadValue> {};

TEST_P(BadStoredValueTest, IsRepairedWithItsOldTextKeptAside) {
  const BadValue& bad = GetParam();
  PreferenceStore::SetInt("coins", 35);  // overwritten by a "coins" case
  bad.store(dataFolder.path());
  Boot();
  Step(10);

  std::string key = bad.key;
  std::vector<std::string> backups;
  for (const std::string& saved : sdk::DataCache::GetSavedKeys()) {
    // Only the fixed start of the backup key is compared; whatever follows the hyphen is left
    // open.
    if (saved.rfind(key + ".unreadable-", 0) == 0) backups.push_back(saved);
  }
  // Stops the test here if the count is wrong, as the next line reads the first element.
  ASSERT_EQ(backups.size(), 1u);
  EXPECT_EQ(PreferenceStore::GetString(backups[0]), bad.oldText);
  // The closing quote is part of the searched text, and exactly one warning per damaged key is
  // allowed, even after the further frames stepped above.
  EXPECT_EQ(CountLog(engine::LogLevel::Warning, "Saved \"" + key + "\""), 1);
  if (bad.why) {
    EXPECT_EQ(CountLog(engine::LogLevel::Warning, "Saved \"" + key + "\" is " + bad.why), 1);
  }
  if (key == "units") {
    EXPECT_EQ(StoredUnits(), bad.units);
  } else {
    EXPECT_EQ(PreferenceStore::GetInt(key, -1), static_cast<int32_t>(bad.repaired));
  }
  // The other values load as usual, and the game is playable: home screen, own units, a working buy.
  if (key != "coins") {
    EXPECT_EQ(coins().CurrentCoins(), 35);
  }
  EXPECT_TRUE(IsShown("UI/HomeScreen"));
  EXPECT_TRUE(root().CanPlacePlayers);
  EXPECT_FALSE(Allies().empty());
  // Each of the three kinds has its own cap on the pitch. This matters for the case whose repaired
  // count is far above it.
  EXPECT_LE(Allies().size(), 3u * game::MergeManager::kMaxUnitsPerKind);
  // Read after the repair, because the coins cases replace the 35: garbage leaves 0 and the button
  // off, while 12.5 becomes 12, enough for one purchase that leaves 2.
  int32_t balance = coins().CurrentCoins();
  engine::Button& buy = ButtonAt("UI/HomeScreen/BuyNormalButton");
  // The stored count decides, not the number of units on the pitch. With 16777216 normal units
  // saved there is no room, so the button must be off in spite of 35 coins.
  bool room = StoredUnits().x < static_cast<float>(game::MergeManager::kMaxUnitsPerKind);
  EXPECT_EQ(buy.interactable(), balance >= 10 && room);
  if (buy.interactable()) {
    Vector3 before = StoredUnits();
    buy.Click();
    Step();
    EXPECT_EQ(StoredUnits(), before + Vector3(1, 0, 0));
    EXPECT_EQ(coins().CurrentCoins(), balance - 10);
  }

  // A second launch finds nothing left to repair.
  RestartApp();
  Step(10);
  // The count covers the whole test, both launches included, so 1 means that the second launch
  // added no warning.
  EXPECT_EQ(CountLog(engine::LogLevel::Warning, "Saved \"" + key + "\""), 1);
}

void Units(const std::string& text) { PreferenceStore::SetString("units", text); }

// A blob as another writer leaves it, written beside the open store.
void StoreBlob(const std::filesystem::path& folder, const std::string& key, const std::string& blobSql) {
  // Writes out pending values, such as the 35 coins, before a second connection changes the same
  // file.
  PreferenceStore::Flush();
  sqlite3* db = nullptr;
  // The ASSERT macros leave the function with a plain return, so this helper has to return void.
  ASSERT_EQ(sqlite3_open(PreferenceStore::FilePath(folder).c_str(), &db), SQLITE_OK);
  // The value goes in without quotes, as an SQL literal such as x'07'; quoted, it would be stored
  // as text and not as a blob.
  std::string sql = "INSERT OR REPLACE INTO preference VALUES('" + key + "', " + blobSql + ")";
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
  // Closing and opening again makes the store read the new row from the file.
  PreferenceStore::Close();
  PreferenceStore::Open(folder);
}

// Values out of range go to the nearest limit: -5 becomes 0, league 99 becomes 1 and match
// 2147483647 becomes 10, the value saved after a league's last match. Readable values of the wrong
// type keep their whole part, so 12.5 gives 12 and the text "3" gives 3. Unreadable ones fall back
// to the first-launch value. Unit counts are repaired one by one: in the negative case x becomes 0
// while y stays 1. The huge count stops at 1 << 24, up to which a float holds each whole number
// exactly.
INSTANTIATE_TEST_SUITE_P(
    FourKeys, BadStoredValueTest,
    testing::Values(
        BadValue{"coins", "garbage", [](auto&) { PreferenceStore::SetString("coins", "{garbage"); }, "{garbage", 0, {}},
        BadValue{"coins", "negative", [](auto&) { PreferenceStore::SetInt("coins", -5); }, "-5", 0, {}},
        // What the store makes of an integer it cannot hold as one.
        BadValue{"coins", "huge", [](auto&) { PreferenceStore::SetString("coins", "3000000000"); }, "3000000000",
                 2147483647.0, {}, "out of range"},
        BadValue{"coins", "blob", [](auto& folder) { StoreBlob(folder, "coins", "x'00ff10'"); }, "00ff10", 0, {},
                 "not a whole number"},
        BadValue{"match", "blob", [](auto& folder) { StoreBlob(folder, "match", "x'07'"); }, "07", 0, {}},
        BadValue{"coins", "wrong type", [](auto&) { PreferenceStore::SetFloat("coins", 12.5f); }, "12.5", 12, {}, "not a whole number"},
        BadValue{"league", "garbage", [](auto&) { PreferenceStore::SetString("league", "x"); }, "x", 0, {}},
        BadValue{"league", "negative", [](auto&) { PreferenceStore::SetInt("league", -5); }, "-5", 0, {}},
        BadValue{"league", "huge", [](auto&) { PreferenceStore::SetInt("league", 99); }, "99", 1, {}},
        BadValue{"league", "wrong type", [](auto&) { PreferenceStore::SetFloat("league", 1.0f); }, "1", 1, {}},
        BadValue{"match", "garbage", [](auto&) { PreferenceStore::SetString("match", "[["); }, "[[", 0, {}},
        BadValue{"match", "negative", [](auto&) { PreferenceStore::SetInt("match", -5); }, "-5", 0, {}},
        BadValue{"match", "huge", [](auto&) { PreferenceStore::SetInt("match", 2147483647); }, "2147483647", 10, {}},
        BadValue{"match", "wrong type", [](auto&) { PreferenceStore::SetString("match", "3"); }, "3", 3, {}},
        BadValue{"units", "garbage", [](auto&) { Units("{garbage"); }, "{garbage", 0, {1, 0, 0}},
        BadValue{"units", "negative", [](auto&) { Units(R"({"value":{"x":-3.0,"y":1.0,"z":0.0}})"); },
                 R"({"value":{"x":-3.0,"y":1.0,"z":0.0}})", 0, {0, 1, 0}},
        BadValue{"units", "huge", [](auto&) { Units(R"({"value":{"x":1e30,"y":0.0,"z":0.0}})"); },
                 R"({"value":{"x":1e30,"y":0.0,"z":0.0}})", 0, {1 << 24, 0, 0}},
        BadValue{"units", "not whole", [](auto&) { Units(R"({"value":{"x":2.5,"y":0.0,"z":0.0}})"); },
                 R"({"value":{"x":2.5,"y":0.0,"z":0.0}})", 0, {2, 0, 0}},
        BadValue{"units", "wrong type", [](auto&) { PreferenceStore::SetInt("units", 5); }, "5", 0, {1, 0, 0}}),
    [](const testing::TestParamInfo<BadValue>& param) {
      // The key comes first because names must be unique and "garbage" occurs for all four keys.
      // GoogleTest allows no spaces in them, so "coins_wrong type" becomes "coins_wrong_type".
      std::string name = std::string(param.param.key) + "_" + param.param.what;
      std::replace(name.begin(), name.end(), ' ', '_');
      return name;
    });

TEST_F(SavedProgressTest, HugeSoundValuesAreKeptAndCoinsSaturate) {
  // Counts above the cap stay saved; the pitch gets the cap, and buying that kind stops.
  PreferenceStore::SetInt("coins", 2147483647);
  // Unlike the damaged values, 1000 is a sound count, so it must stay in the store unchanged
  // although the pitch shows fewer units.
  StoreUnits(1000, 0, 0);
  Boot();
  Step(10);
  EXPECT_EQ(CountLog(engine::LogLevel::Warning, "unreadable-"), 0);
  EXPECT_EQ(CountAllies(), Vector3(game::MergeManager::kMaxUnitsPerKind, 0, 0));
  EXPECT_EQ(StoredUnits(), Vector3(1000, 0, 0));
  EXPECT_FALSE(ButtonAt("UI/HomeScreen/BuyNormalButton").interactable());
  // The cap is counted per kind, so a full set of normal units does not block a heavy one.
  EXPECT_TRUE(ButtonAt("UI/HomeScreen/BuyHeavyButton").interactable());

  // The return value is the full 14 even though the balance is already at the int32 maximum and
  // cannot grow.
  EXPECT_EQ(coins().AddCoins(14), 14);
  EXPECT_EQ(coins().CurrentCoins(), 2147483647);
  EXPECT_EQ(PreferenceStore::GetInt("coins"), 2147483647);
  // The lowest int32 has no positive counterpart in int32. Removing it amounts to 2147483647 +
  // 2147483648, which must stop at the maximum instead of wrapping round.
  EXPECT_EQ(coins().RemoveCoins(-2147483647 - 1), 2147483647);
  coins().SetCurrentCoins(-2147483647 - 1);
  // The opposite end: a large removal after the lowest value was set must give 0, not a wrapped
  // positive balance.
  EXPECT_EQ(coins().RemoveCoins(2147483647), 0);

  // Buying up to the cap, then the button stays off.
  for (int i = 0; i < game::MergeManager::kMaxUnitsPerKind + 2; ++i) {
    engine::Button& heavy = ButtonAt("UI/HomeScreen/BuyHeavyButton");
    if (heavy.interactable()) heavy.Click();
    // Refills the balance and refreshes the buttons after each round, so that lack of coins is
    // never what switches the button off at the end.
    coins().SetCurrentCoins(1000);
    root().UiManager()->UpdateCoinsUi();
  }
  EXPECT_EQ(StoredUnits().y, static_cast<float>(game::MergeManager::kMaxUnitsPerKind));
  EXPECT_FALSE(ButtonAt("UI/HomeScreen/BuyHeavyButton").interactable());
}

}  // namespace
