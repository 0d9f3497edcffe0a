#include <gtest/gtest.h>

#include <filesystem>
#include <string>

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

// The pitch's navigation mesh ships in the resources (scripts/bake-navmesh):
// a first start builds none and keeps none in the data folder.
TEST(HeadlessGameTest, TheShippedNavigationMeshServesAFirstStart) {
  testing_support::TempDir data;
  GameOptions options;
  options.headless = true;
  options.installMode = engine::InstallMode::Store;
  options.dataDir = data.path();
  {
    GameSession session(options);
    engine::HeadlessRunner(session.engine(), 1.0f / 60).Run(1);
  }
  for (const auto& entry : std::filesystem::directory_iterator(data.path())) {
    EXPECT_EQ(entry.path().filename().string().rfind("navmesh-", 0), std::string::npos)
        << entry.path() << ": the shipped mesh is stale, run scripts/bake-navmesh";
  }
}

}  // namespace
