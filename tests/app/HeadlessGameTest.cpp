#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/football/GameOptions.h"
#include "app/football/GameSession.h"
#include "app/football/HeadlessGame.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/prefs/PreferenceStore.h"
#include "support/TempDir.h"

namespace {

// The main job leaves the last result screen the way a player does, so the
// next run on the same folder starts at the match after a win; each run says
// where it resumes and shows each buy.
TEST(HeadlessGameTest, TheNextRunStartsWhereTheLastLeftOff) {
  testing_support::TempDir data;
  GameOptions options;
  options.headless = true;
  options.installMode = engine::InstallMode::Store;
  options.matches = 1;
  options.dataDir = data.path();

  testing::internal::CaptureStdout();
  ASSERT_EQ(RunHeadless(options), 0);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("data folder " + data.path().string() + ": resuming at league 1, match 1 with 0 coins and units 1 normal, 0 heavy, 0 light"),
            std::string::npos)
      << out;
  bool won = out.find("match 1: league 1, match 1, won") != std::string::npos;
  ASSERT_TRUE(won || out.find("match 1: league 1, match 1, lost") != std::string::npos) << out;

  engine::PreferenceStore::Open(data.path());
  int32_t savedMatch = engine::PreferenceStore::GetInt("match");
  int32_t coins = engine::PreferenceStore::GetInt("coins");
  engine::PreferenceStore::Close();
  EXPECT_EQ(savedMatch, won ? 1 : 0);
  EXPECT_GE(coins, 10);  // paid for a win or a loss, and nothing bought yet

  testing::internal::CaptureStdout();
  ASSERT_EQ(RunHeadless(options), 0);
  out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find(won ? "resuming at league 1, match 2 with " + std::to_string(coins) + " coins"
                         : "resuming at league 1, match 1 with " + std::to_string(coins) + " coins"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("bought a "), std::string::npos) << "the saved coins buy a unit: " << out;
  EXPECT_NE(out.find(won ? "match 1: league 1, match 2," : "match 1: league 1, match 1,"), std::string::npos) << out;
}

GameOptions Job(const std::filesystem::path& dataDir, int matches, uint32_t seed) {
  GameOptions options;
  options.headless = true;
  options.installMode = engine::InstallMode::Store;
  options.matches = matches;
  options.seed = seed;
  options.dataDir = dataDir;
  return options;
}

// Units over the cap of a kind left only the fast unit's button enabled, under
// its lock: the bot tapped the lock for ever. Every match asked for is played.
TEST(HeadlessGameTest, AStoreWithUnitsOverTheCapPlaysEveryMatchAskedFor) {
  testing_support::TempDir data;
  std::filesystem::copy_file(FOOTBALL_SOURCE_DIR "/fuzz/regressions/preference_store/prefs-league-overflow.db",
                             engine::PreferenceStore::FilePath(data.path()));
  testing::internal::CaptureStdout();
  EXPECT_EQ(RunHeadless(Job(data.path(), 3, 4)), 0);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("played 3 matches"), std::string::npos) << out;
  EXPECT_EQ(out.find("stopped after"), std::string::npos) << out;
}

// The boss match won, the next-league button takes the coins and gives one
// free unit: said as such, not as a purchase.
TEST(HeadlessGameTest, ACompletedLeagueSaysTheCoinsAreResetAndTheUnitIsFree) {
  testing_support::TempDir data;
  engine::PreferenceStore::Open(data.path());
  engine::PreferenceStore::SetInt("match", 9);
  engine::PreferenceStore::SetInt("coins", 30);
  engine::PreferenceStore::SetString("units", R"({"value":{"x":5.0,"y":5.0,"z":0.0}})");
  engine::PreferenceStore::Close();
  testing::internal::CaptureStdout();
  EXPECT_EQ(RunHeadless(Job(data.path(), 2, 2)), 0);
  std::string out = testing::internal::GetCapturedStdout();
  size_t completed = out.find("league 1 completed: the fast unit is unlocked\n");
  ASSERT_NE(completed, std::string::npos) << out;
  std::string after = out.substr(completed);
  EXPECT_NE(after.find("next league: coins reset from "), std::string::npos) << out;
  EXPECT_NE(after.find(" to 0, units reset to one free normal unit\n"), std::string::npos) << out;
  EXPECT_EQ(after.find("bought a"), std::string::npos) << out;
  EXPECT_NE(out.find("now league 2, match 1, 0 coins"), std::string::npos) << out;
}

// A data folder that cannot keep the progress stops the job before it plays.
TEST(HeadlessGameTest, AFolderThatCannotKeepTheProgressStopsTheJobBeforeItPlays) {
  testing_support::TempDir dir;
  std::ofstream(dir.path() / "a file") << "not a folder";
  std::filesystem::create_directories(dir.path() / "store is a folder" / "preferences.db");
  for (const char* name : {"a file", "store is a folder"}) {
    SCOPED_TRACE(name);
    const std::filesystem::path data = dir.path() / name;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunHeadless(Job(data, 2, 1)), 1);
    std::string out = testing::internal::GetCapturedStdout();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("football: cannot save progress in " + data.string() + ": "), std::string::npos) << err;
    EXPECT_EQ(out.find("match 1:"), std::string::npos) << out;
  }
}

// The pitch's navigation mesh ships in the resources (scripts/bake-navmesh):
// a first start builds none and keeps none in the data folder.
TEST(HeadlessGameTest, TheShippedNavigationMeshServesAFirstStart) {
  testing_support::TempDir data;
  {
    GameSession session(Job(data.path(), 1, 1));
    engine::HeadlessRunner(session.engine(), 1.0f / 60).Run(1);
  }
  for (const auto& entry : std::filesystem::directory_iterator(data.path())) {
    EXPECT_EQ(entry.path().filename().string().rfind("navmesh-", 0), std::string::npos)
        << entry.path() << ": the shipped mesh is stale, run scripts/bake-navmesh";
  }
}

}  // namespace
