// The game's own analytics: where a match stands in the campaign, and the
// game setting that turns the events off.
#include "game/analytics/GameplayAnalytics.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <ostream>
#include <string>

#include "engine/core/LoadError.h"
#include "engine/core/Resources.h"
#include "support/TempDir.h"

namespace {

using game::GameplayAnalytics;

// The league and match are the saved indices, both counted from 0, while the expected level counts
// from 1 with ten matches to a league: league 1, match 9 gives 1 * 10 + 9 + 1 = 20.
struct LevelCase {
  int league, match, level;
};
std::ostream& operator<<(std::ostream& os, const LevelCase& c) {
  return os << "league " << c.league << ", match " << c.match << " -> level " << c.level;
}

class GameplayLevelTest : public testing::TestWithParam<LevelCase> {};

TEST_P(GameplayLevelTest, CountsFromTheSavedIndices) {
  EXPECT_EQ(GameplayAnalytics::Level(GetParam().league, GetParam().match), GetParam().level);
}

// League 0 with match 10 and league 1 with match 0 must both give 11. The plain sum for league 1,
// match 10 would be 21, one past the last level, so it wraps to 1.
INSTANTIATE_TEST_SUITE_P(Campaign, GameplayLevelTest,
                         testing::Values(LevelCase{0, 0, 1}, LevelCase{0, 9, 10}, LevelCase{1, 0, 11},
                                         LevelCase{1, 9, 20},
                                         // saved after the next-league button: the next league's first match
                                         LevelCase{0, 10, 11},
                                         // and after the last league the campaign starts again
                                         LevelCase{1, 10, 1}));

// The two optionals are independent: a missing file is still a valid setting (true), while an
// empty expected value means loading must throw.
struct SettingCase {
  const char* name;
  std::optional<std::string> file;  // none: no settings file
  std::optional<bool> enabled;      // none: a load error
};
std::ostream& operator<<(std::ostream& os, const SettingCase& c) { return os << c.name; }

class GameplaySettingTest : public testing::TestWithParam<SettingCase> {
 protected:
  // The settings and the resource root are static state that outlives a test, so each case starts
  // from a reset and an empty folder.
  void SetUp() override {
    GameplayAnalytics::ResetForTests();
    engine::Resources::SetRoot(folder.path());
  }
  void TearDown() override {
    engine::Resources::SetRoot(before);
    GameplayAnalytics::ResetForTests();
  }
  // Initialised when the fixture is constructed, before SetUp changes the root, so TearDown can
  // put the real one back.
  const std::filesystem::path before = engine::Resources::root();
  testing_support::TempDir folder;
};

TEST_P(GameplaySettingTest, ReadsSendGameplayEvents) {
  const SettingCase& c = GetParam();
  if (c.file) {
    // An ofstream creates no directories, so the folder has to come first. The temporary stream
    // closes at the end of its statement, which puts the text on disk before the settings are
    // read.
    std::filesystem::create_directories(folder.path() / "Game");
    std::ofstream(folder.path() / GameplayAnalytics::SettingsPath) << *c.file;
  }
  // Leaves early, because the checks below would dereference an empty optional.
  if (!c.enabled) {
    EXPECT_THROW(GameplayAnalytics::LoadSettings(), engine::LoadError);
    return;
  }
  EXPECT_EQ(GameplayAnalytics::SendGameplayEvents(), *c.enabled);
  // Holds even where the setting is true: the setting alone does not enable the events.
  EXPECT_FALSE(GameplayAnalytics::Enabled()) << "no analytics hub runs here";
}

INSTANTIATE_TEST_SUITE_P(
    Files, GameplaySettingTest,
    testing::Values(SettingCase{"NoFile", std::nullopt, true}, SettingCase{"NoMember", "{}", true},
                    SettingCase{"On", R"({"sendGameplayEvents": true})", true},
                    SettingCase{"Off", R"({"sendGameplayEvents": false})", false},
                    SettingCase{"NotABool", R"({"sendGameplayEvents": "no"})", std::nullopt},
                    SettingCase{"NotAnObject", "[]", std::nullopt}, SettingCase{"NotJson", "{", std::nullopt}),
    [](const testing::TestParamInfo<SettingCase>& c) { return std::string(c.param.name); });

}  // namespace
