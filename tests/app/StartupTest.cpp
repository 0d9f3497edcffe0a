// How the football executable starts, or refuses to: flags, exit codes, no
// display, a broken install, a data folder it cannot write.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <sstream>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/football/GameOptions.h"
#include "support/SmokeRun.h"
#include "support/StoreFile.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// One command line the parser must refuse. The test looks for `error` anywhere in the exception's
// text, so the words around it may change, but the flag and the reason in it may not.
struct BadFlags {
  std::vector<std::string> args;
  std::string error;  // a part of the message
};

// gtest finds this overload through the namespace of BadFlags, so the two must stay together. The
// quotes keep an empty argument visible when a case fails, as in `'--data-dir' ''`.
void PrintTo(const BadFlags& c, std::ostream* out) {
  for (const auto& a : c.args) *out << "'" << a << "' ";
}

class BadFlagsTest : public testing::TestWithParam<BadFlags> {};

TEST_P(BadFlagsTest, AreRefusedWithAClearMessage) {
  try {
    // Only std::invalid_argument counts as a refusal. An exception of another type passes the
    // catch below and fails the case.
    GameOptions::Parse(GetParam().args);
    FAIL() << "accepted";
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find(GetParam().error), std::string::npos) << e.what();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Combinations, BadFlagsTest,
    testing::Values(BadFlags{{"--headless", "--screenshot", "a.png", "--frames", "3"}, "--screenshot needs the window"},
                    BadFlags{{"--frames", "3", "--headless"}, "--frames needs the window"},
                    BadFlags{{"--headless", "--at-result"}, "--at-result needs the window"},
                    BadFlags{{"--window", "600x800", "--headless"}, "--window needs the window"},
                    BadFlags{{"--headless", "--frame-times"}, "--frame-times needs the window"},
                    BadFlags{{"--screenshot", "a.png"}, "--screenshot needs --frames N or --at-result"},
                    BadFlags{{"--data-dir", ""}, "--data-dir needs a folder"},
                    BadFlags{{"--matches", "0"}, "--matches takes a whole number"},
                    BadFlags{{"--data-dir"}, "--data-dir needs a value"},
                    BadFlags{{"--headless", "--matches", "--data-dir", "d"}, "--matches needs a value"},
                    BadFlags{{"--console", "--headless"}, "--console needs a value"},
                    BadFlags{{"--screenshot", "", "--at-result"}, "--screenshot takes a file name"},
                    BadFlags{{"--log-level", "debug"}, "--log-level takes error, warning or log"},
                    BadFlags{{"--fly"}, "unknown flag"}));

TEST(GameOptionsTest, GoodCombinationsParse) {
  EXPECT_TRUE(GameOptions::Parse({"--headless", "--matches", "2", "--seed", "7", "--data-dir", "d"}).headless);
  EXPECT_EQ(GameOptions::Parse({"--screenshot", "a.png", "--at-result", "--autoplay"}).screenshot, "a.png");
  EXPECT_EQ(GameOptions::Parse({"--window", "600x800", "--frames", "5", "--screenshot", "b.png"}).frames, 5);
  EXPECT_EQ(GameOptions::Parse({}).logLevel, engine::LogLevel::Warning);
  EXPECT_EQ(GameOptions::Parse({"--headless", "--log-level", "log"}).logLevel, engine::LogLevel::Log);
}

#ifdef FOOTBALL_GAME
class StartupTest : public testing::Test {
 protected:
  // Runs the game with no display reachable; its exit code, output in `output`.
  // `as` may run it as another user.
  int Run(const std::string& args, std::string& output, const std::string& as = "") {
    int status = testing_support::RunLogged(as + "env -u DISPLAY -u WAYLAND_DISPLAY '" FOOTBALL_GAME "' --install-mode store " + args,
                                            _dir.path() / "game.log", output);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  fs::path Data() const { return _dir.path() / _dataName; }
  std::string DataFlag() const { return " --data-dir '" + Data().string() + "'"; }

  testing_support::TempDir _dir;
  std::string _dataName = "data";
};

TEST_F(StartupTest, HelpListsTheExitCodesAndABadFlagIsExitTwo) {
  std::string output;
  EXPECT_EQ(Run("--help", output), 0);
  EXPECT_NE(output.find("exit codes: 0 done, 1 start-up or load error"), std::string::npos) << output;
  EXPECT_NE(output.find("2 command-line error"), std::string::npos) << output;
  EXPECT_EQ(Run("--headless --frames 3" + DataFlag(), output), 2);
  EXPECT_NE(output.find("--frames needs the window"), std::string::npos) << output;
  // The refused command did name a data folder, so its absence shows that flags are checked before
  // anything is created.
  EXPECT_FALSE(fs::exists(Data()));
}

// The SDK's start-up lines are log lines: shown with --log-level log only.
TEST_F(StartupTest, TheLogLevelChoosesTheEngineLinesShown) {
  std::string output;
  ASSERT_EQ(Run("--headless --matches 1 --log-level log" + DataFlag(), output), 0) << output;
  EXPECT_NE(output.find("[Log] [ServicesManager]"), std::string::npos) << output;
  // `output` has to hold this second run alone, or the [Log] lines of the first would fail the
  // next check. The match line must still appear: it is the game's result and does not depend on
  // the log level.
  ASSERT_EQ(Run("--headless --matches 1" + DataFlag(), output), 0) << output;
  EXPECT_EQ(output.find("[Log]"), std::string::npos) << output;
  EXPECT_NE(output.find("match 1:"), std::string::npos) << output;
}

TEST_F(StartupTest, WithoutADisplayTheGameStopsAndNoBotPlaysOnTheSave) {
  std::string output;
  EXPECT_EQ(Run(DataFlag(), output), 1);
  // A command that works from anywhere: the program's own path.
  EXPECT_NE(output.find("run: '" + fs::canonical(FOOTBALL_GAME).string() + "' --headless"), std::string::npos)
      << output;
  // A command-line error is found before the display is looked for.
  EXPECT_EQ(Run("--console Cheats/UnlimitedCoins" + DataFlag(), output), 2);
  EXPECT_NE(output.find("staff installs only"), std::string::npos) << output;
  EXPECT_EQ(output.find("match 1:"), std::string::npos) << output;
  EXPECT_FALSE(fs::exists(Data())) << "the save must not be opened";
}

// Each broken install stops the start with exit 1 and its file named, and
// leaves a store from an earlier run byte for byte as it was.
TEST_F(StartupTest, AMissingResourceStopsTheStartBeforeTheStoreIsTouched) {
  std::string output;
  ASSERT_EQ(Run("--headless --matches 1" + DataFlag(), output), 0) << output;
  auto read = [](const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  const fs::path store = Data() / "preferences.db";
  const std::string before = read(store);
  ASSERT_FALSE(before.empty());

  struct Broken {
    const char* file;
    const char* text;  // null: the file is missing
  };
  const Broken cases[] = {{"Animators/Unit.json", nullptr},
                          {"Units/NormalStats.json", nullptr},
                          {"Templates/EnemyNormal.json", nullptr},
                          {"ShellData/ShellStaticData.json", nullptr},
                          {"ShellData/ShellStaticData.json", R"({"data": {"Localization/GameTexts": "{\"home)"},
                          {"ShellData/ShellStaticData.json", R"({"data": )"}};
  for (const Broken& broken : cases) {
    SCOPED_TRACE(std::string(broken.file) + (broken.text ? " damaged" : " missing"));
    fs::path resources = _dir.path() / "resources";
    fs::remove_all(resources);
    fs::copy(FOOTBALL_SOURCE_DIR "/resources", resources, fs::copy_options::recursive);
    fs::remove(resources / broken.file);
    if (broken.text) std::ofstream(resources / broken.file) << broken.text;
    EXPECT_EQ(Run("--headless --matches 3 --resources '" + resources.string() + "'" + DataFlag(), output), 1);
    // A missing stats file is named by the template that needs it; a damaged file by itself.
    fs::path named = broken.text || std::string(broken.file).starts_with("ShellData") ? resources / broken.file
                                                                                       : resources / "";
    EXPECT_NE(output.find("cannot load the game: " + named.string()), std::string::npos) << output;
    EXPECT_EQ(output.find("match 1:"), std::string::npos) << output;
    EXPECT_EQ(read(store), before);
    for (const char* suffix : {"-wal", "-journal"}) EXPECT_FALSE(fs::exists(store.string() + suffix));
  }
}

// A damaged or missing SDK settings file lets the game play on, and says once
// at start which file it is and what is used in its place.
TEST_F(StartupTest, ADamagedSdkSettingsFileIsNamedWithWhatIsUsedInstead) {
  const char* files[] = {"Analytics/AnalyticsConfig.json",   "PubSub/PubSubSettings.json",
                         "Console/ConsoleTagEnablerObject.json", "IsVantorer/IsVantorerSettings.json",
                         "OnlineLogger/OnlineLoggerSettings.json", "ShellData/ApplicationSettings.json",
                         "ShellData/WorkspaceSettings.json",   "Templates/IsVantorer/IsVantorerAndroidWarning.json"};
  fs::path resources = _dir.path() / "resources";
  for (const char* file : files) {
    for (bool missing : {false, true}) {
      SCOPED_TRACE(std::string(file) + (missing ? " missing" : " cut short"));
      fs::remove_all(resources);
      fs::copy(FOOTBALL_SOURCE_DIR "/resources", resources, fs::copy_options::recursive);
      fs::remove(resources / file);
      if (!missing) std::ofstream(resources / file) << "{\"cut";
      std::string output;
      EXPECT_EQ(Run("--headless --matches 1 --resources '" + resources.string() + "'" + DataFlag(), output), 0)
          << output;
      std::istringstream lines(output);
      int said = 0;
      for (std::string line; std::getline(lines, line);) {
        bool instead = line.find("instead") != std::string::npos || line.find("no staff banner") != std::string::npos;
        said += line.find((resources / file).string()) != std::string::npos && instead ? 1 : 0;
      }
      EXPECT_GE(said, 1) << output;
    }
  }
}

// The job stops before it plays, and leaves the store as it was.
TEST_F(StartupTest, AFolderThatCannotBeWrittenStopsTheJobBeforeItPlays) {
  _dataName = "data ?mode=rw#%41";  // read through a file URI: none of it may change what is opened
  // Root writes anywhere: it runs the game as nobody.
  std::string as;
  if (geteuid() == 0) {
    if (std::system("command -v setpriv > /dev/null 2>&1") != 0) GTEST_SKIP() << "root, and no setpriv";
    as = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
    fs::permissions(_dir.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                     fs::perms::others_read | fs::perms::others_exec);
  }
  std::string output;
  ASSERT_EQ(Run("--headless --matches 1" + DataFlag(), output), 0) << output;
  std::optional<std::string> coins = testing_support::ReadStoredValue(Data(), "coins");
  ASSERT_TRUE(coins);
  const fs::path store = Data() / "preferences.db";
  const auto readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  fs::permissions(Data(), readOnly | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec);
  fs::permissions(store, readOnly);
  int code = Run("--headless --matches 1" + DataFlag(), output, as);
  fs::permissions(Data(), fs::perms::owner_all);
  fs::permissions(store, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(code, 1) << output;
  EXPECT_NE(output.find("cannot be written"), std::string::npos) << output;
  EXPECT_NE(output.find("football: cannot save progress in " + Data().string() + ": "), std::string::npos) << output;
  EXPECT_EQ(output.find("match 1:"), std::string::npos) << output;
  EXPECT_EQ(testing_support::ReadStoredValue(Data(), "coins"), coins);
}

// A data folder that fills up: the job that cannot keep its progress says so
// and fails, where it used to print its matches and exit 0.
TEST_F(StartupTest, AFullDiskEndsTheJobWithExitOneAndSaysTheProgressIsNotSaved) {
  fs::create_directories(Data());
  if (std::system(("mount -t tmpfs -o size=64k tmpfs '" + Data().string() + "' 2> /dev/null").c_str()) != 0) {
    GTEST_SKIP() << "cannot mount a 64 KiB tmpfs here (needs root and a mount namespace that allows it)";
  }
  struct Unmount {
    fs::path at;
    ~Unmount() { std::system(("umount '" + at.string() + "'").c_str()); }
  } unmount{Data()};
  std::string output;
  EXPECT_EQ(Run("--headless --matches 5" + DataFlag(), output), 1) << output;
  EXPECT_NE(output.find("cannot save progress in " + Data().string() + ": database or disk is full"),
            std::string::npos)
      << output;
  EXPECT_TRUE(output.find("stopped after ") != std::string::npos ||
              output.find("the progress of this run is not saved") != std::string::npos)
      << output;
  EXPECT_EQ(output.find("played 5 matches"), std::string::npos) << output;
}
#endif

}  // namespace
