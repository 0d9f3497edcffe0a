/*
 * Checks which lines ShellLog lets through to the engine's log and how it writes them. The fixture
 * installs a fresh ConsoleTagEnablerObject, which ShellLog shares between calls; tests change its
 * switches, log something and read the captured lines. Plain Log lines follow the switches, while
 * warnings and errors pass regardless. The last two tests work on the switch object itself and on
 * loading it from a settings file.
 */
#include "sdk/console/ShellLog.h"

#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>

#include "engine/core/Resources.h"
#include "support/EngineTest.h"
#include "support/TempDir.h"

using namespace sdk;
using engine::LogLevel;

namespace {

class ShellLogTest : public testing_support::EngineTest {
 protected:
  ShellLogTest() {
    engine::Debug::SetStderrEnabled(false);
    ShellLog::SetConsoleTagEnablerObject(std::make_shared<ConsoleTagEnablerObject>());
  }
  // Both settings are static and outlive the fixture, so they are put back for the tests that
  // follow.
  ~ShellLogTest() override {
    engine::Debug::SetStderrEnabled(true);
    ShellLog::SetConsoleTagEnablerObject(nullptr);
  }
  // Needs at least one captured line, since back() on an empty container is undefined.
  const Line& Last() const { return log.back(); }
};

TEST_F(ShellLogTest, UntaggedErrorPassesWhateverTheSwitches) {
  ShellLog::consoleTagEnablerObject()->SetAllTags(false);
  ShellLog::LogError("Error : ", 42);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(Last().level, LogLevel::Error);
  // Two spaces, because the first part ends in a space and the parts are joined with another.
  EXPECT_EQ(Last().message, "[shell]: Error :  42");
  ShellLog::LogError(std::runtime_error("disk full"));
  EXPECT_EQ(Last().message, "[shell]: disk full");
}

TEST_F(ShellLogTest, PlainSourceLineFollowsItsSwitch) {
  ShellLog::Log(LogSource::Analytics, "sent", 3);
  EXPECT_TRUE(log.empty()) << "a fresh object switches every source off";
  ShellLog::consoleTagEnablerObject()->EnableTag(LogSource::Analytics, true);
  ShellLog::Log(LogSource::Analytics, "sent", 3, true, 1.5f);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(Last().level, LogLevel::Log);
  EXPECT_EQ(Last().message, "[analytics]: sent 3 True 1.5");
}

TEST_F(ShellLogTest, CustomTagFollowsCustomTagsEnabledAndEmptyMeansShell) {
  // Nothing is switched on first: custom tags are enabled in a fresh object, unlike the built-in
  // sources.
  ShellLog::Log(CustomTag{"Merge"}, "dropped");
  EXPECT_EQ(Last().message, "[Merge]: dropped");
  ShellLog::consoleTagEnablerObject()->CustomTagsEnabled = false;
  ShellLog::Log(CustomTag{"Merge"}, "dropped again");
  EXPECT_EQ(log.size(), 1u);
  // CustomTagsEnabled is still false here, so this also shows a custom-tag warning getting past
  // that switch.
  ShellLog::LogWarning(CustomTag{""}, "no tag");
  EXPECT_EQ(Last().message, "[shell]: no tag");
}

TEST_F(ShellLogTest, WarningPassesWithItsSwitchOff) {
  ShellLog::LogWarning(LogSource::Web, "retrying", 3);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(Last().level, LogLevel::Warning);
  EXPECT_EQ(Last().message, "[web]: retrying 3");
}

TEST(ConsoleTagEnablerObjectTest, SetTagAppendsAndMissingSourcesReadFalse) {
  ConsoleTagEnablerObject switches;
  switches.TagsEnabled = std::vector<TagEnabler>{{LogSource::Ads, true}};
  EXPECT_TRUE(switches.IsTagEnabled(LogSource::Ads));
  EXPECT_FALSE(switches.IsTagEnabled(LogSource::Web));
  switches.SetTag(LogSource::Web, true);
  ASSERT_EQ(switches.TagsEnabled->size(), 2u);
  EXPECT_EQ(switches.TagsEnabled->back().source, LogSource::Web);
  // The list now holds Ads on, Web on, Ads off. GetTags lets the last Ads entry win, while GetTag
  // stops at the first.
  switches.TagsEnabled->push_back({LogSource::Ads, false});
  EXPECT_FALSE(switches.GetTags().at(LogSource::Ads)) << "a later entry wins in the map";
  EXPECT_TRUE(switches.GetTag(LogSource::Ads)->enabled) << "the first entry is the tag";
}

TEST(ConsoleTagEnablerObjectTest, LoadsFromTheSettingsAsset) {
  testing_support::TempDir dir;
  std::filesystem::create_directories(dir.path() / "Console");
  std::ofstream(dir.path() / "Console/ConsoleTagEnablerObject.json")
      << R"({"TagsEnabled": [{"source": 13, "enabled": true}], "CustomTagsEnabled": false})";
  engine::Resources::SetRoot(dir.path());
  // With no object set, the next check loads one from the Console folder under the resource root,
  // so the root has to be set before that check.
  ShellLog::SetConsoleTagEnablerObject(nullptr);
  EXPECT_TRUE(ShellLog::CheckIfTagIsEnabled(LogSource::Web, false));
  EXPECT_FALSE(ShellLog::CheckIfTagIsEnabled(LogSource::Shell, false));
  EXPECT_FALSE(ShellLog::CheckIfTagIsEnabled(LogSource::Shell, true));
  // This test has no fixture to clean up, so it drops the loaded object and restores the root
  // itself; otherwise later tests would keep these switches.
  ShellLog::SetConsoleTagEnablerObject(nullptr);
  engine::Resources::SetRoot(FOOTBALL_SOURCE_DIR "/resources");
}

}  // namespace
