// football --console: commands by name path, checked before anything is stored.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/football/GameOptions.h"
#include "app/football/GameSession.h"
#include "app/football/HeadlessGame.h"
#include "engine/core/HeadlessRunner.h"
#include "game/flow/CoinManager.h"
#include "game/flow/GameManager.h"
#include "support/SmokeRun.h"
#include "support/TempDir.h"

namespace {

TEST(ConsoleCommandLineTest, TheFlagRepeatsInOrderAndNeedsAPath) {
  // The two paths are separated by another flag, and the second contains a space, yet each stays
  // one entry.
  GameOptions options = GameOptions::Parse({"--console", "Cheats/UnlimitedCoins", "--headless", "--console", "Data/Reset Data"});
  EXPECT_EQ(options.consoleCommands, (std::vector<std::string>{"Cheats/UnlimitedCoins", "Data/Reset Data"}));
  EXPECT_THROW(GameOptions::Parse({"--console"}), std::invalid_argument);
}

// One refused command; message is a fragment looked for inside the error text, not the whole text.
struct RefusedCase {
  const char* command;
  engine::InstallMode mode;
  const char* message;
};
// Found by GoogleTest when it prints a parameter, so a failing case shows its command and mode.
std::ostream& operator<<(std::ostream& out, const RefusedCase& c) {
  return out << c.command << " on install mode " << static_cast<int>(c.mode);
}

class ConsoleRefusedTest : public testing::TestWithParam<RefusedCase> {};

TEST_P(ConsoleRefusedTest, IsACommandLineErrorBeforeTheStoreIsOpened) {
  testing_support::TempDir dir;
  GameOptions options;
  options.headless = true;
  // A subfolder that does not exist yet: TempDir's own folder is already there, so only this path
  // can show whether a run stored something.
  options.dataDir = dir.path() / "data";
  options.installMode = GetParam().mode;
  // The refused command comes second. On a developer build the first one is valid, so checking
  // each command only when its turn came would already have created the data folder.
  options.consoleCommands = {"Cheats/UnlimitedCoins", GetParam().command};
  try {
    RunHeadless(options);
    FAIL() << "no error";
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find(GetParam().message), std::string::npos) << e.what();
    if (GetParam().mode == engine::InstallMode::Store) {
      EXPECT_EQ(std::string(e.what()).find("Cheats/LoadBossLevel"), std::string::npos) << "no command list for a player";
    }
  }
  EXPECT_FALSE(std::filesystem::exists(options.dataDir)) << "nothing stored";
}

// A path in the wrong case is refused with the correct spelling in the message. On a store install
// a known and an unknown path get the same answer.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConsoleRefusedTest,
    testing::Values(RefusedCase{"Cheats/Nothing", engine::InstallMode::DeveloperBuild, "no command \"Cheats/Nothing\""},
                    RefusedCase{"cheats/unlimitedcoins", engine::InstallMode::DeveloperBuild, "Cheats/UnlimitedCoins"},
                    RefusedCase{"Cheats/UnlimitedCoins", engine::InstallMode::Store, "staff installs only"},
                    RefusedCase{"Cheats/Nothing", engine::InstallMode::Store, "staff installs only"}));

TEST(ConsoleCommandLineTest, CommandsRunOneAFrameFromTheSecondFrameOn) {
  testing_support::TempDir dir;
  GameOptions options;
  options.dataDir = dir.path();
  options.installMode = engine::InstallMode::DeveloperBuild;
  options.consoleCommands = {"Cheats/UnlimitedCoins", "Data/Reset Data", "Cheats/UnlimitedCoins"};
  GameSession session(options);
  engine::HeadlessRunner runner(session.engine());
  auto coins = [] { return game::GameManager::Instance()->CoinManager()->CurrentCoins(); };
  // The first frame runs no command, so the balance is still 0; the second frame runs the first
  // one and gives 9999.
  runner.Run(1);
  EXPECT_EQ(coins(), 0);
  runner.Run(1);
  EXPECT_EQ(coins(), 9999);
  runner.Run(5);  // the reload and the last command, which outlives it
  EXPECT_EQ(coins(), 2 * 9999);
  // Five more frames leave the 19998 unchanged, which shows that a command runs once and is not
  // repeated.
  runner.Run(5);
  EXPECT_EQ(coins(), 2 * 9999);
}

#ifdef FOOTBALL_GAME
TEST(ConsoleCommandLineTest, TheGameExitsWithTwoForARefusedCommand) {
  testing_support::TempDir dir;
  std::string output;
  // FOOTBALL_GAME is a string literal joined to its neighbours; the single quotes keep a path with
  // spaces as one shell word.
  int status = testing_support::RunLogged("'" FOOTBALL_GAME "' --headless --install-mode store --console Cheats/UnlimitedCoins --data-dir '" +
                                              (dir.path() / "data").string() + "'",
                                          dir.path() / "game.log", output);
  EXPECT_EQ(WEXITSTATUS(status), 2) << output;
  EXPECT_NE(output.find("staff installs only"), std::string::npos) << output;
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "data"));
}
#endif

}  // namespace
