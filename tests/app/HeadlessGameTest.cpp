#include <gtest/gtest.h>

#include <string>

#include "app/football/GameOptions.h"
#include "app/football/HeadlessGame.h"
#include "engine/prefs/PreferenceStore.h"
#include "support/TempDir.h"

namespace {

// The main job leaves the last result screen the way a player does, so the
// next run on the same folder starts at the match after a win.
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
  EXPECT_NE(out.find(won ? "match 1: league 1, match 2," : "match 1: league 1, match 1,"), std::string::npos) << out;
}

}  // namespace
