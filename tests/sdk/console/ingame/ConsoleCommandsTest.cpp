// The SDK's console commands and who gets to see the console.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/console/Console.h"
#include "engine/console/ConsoleLogButton.h"
#include "engine/console/FrameRateCounter.h"
#include "engine/core/Application.h"
#include "engine/prefs/PreferenceStore.h"
#include "sdk/analytics/VantorerChecker.h"
#include "sdk/console/ingame/ConsoleDisplayer.h"
#include "sdk/console/ingame/InGameConsoleAutoSetup.h"
#include "sdk/console/ingame/VantorSearchObjectViewBuilder.h"
#include "support/EngineTest.h"

namespace {

using engine::Console;
using engine::InstallMode;
using sdk::ConsoleDisplayer;
using sdk::VantorerChecker;

// A scene with a ConsoleDisplayer and the console's widgets, as the game has.
class SdkConsoleTest : public testing_support::EngineTest {
 protected:
  // The install mode and the staff accounts are static state, so both are saved before the body
  // changes anything and put back by the destructor.
  SdkConsoleTest()
      : _mode(engine::Application::platform().installMode), _accounts(VantorerChecker::VantorerGameAccounts) {
    engine::Application::platform().installMode = InstallMode::DeveloperBuild;
    VantorerChecker::SetSettings(nullptr);
  }
  ~SdkConsoleTest() override {
    engine::Application::platform().installMode = _mode;
    VantorerChecker::VantorerGameAccounts = _accounts;
    VantorerChecker::SetSettings(nullptr);
  }

  // The callback runs for each scene load, including a reload, which is why loads can show how
  // often the scene was built.
  void Boot() {
    engine->Boot([this](engine::Scene& scene) {
      sdk::InGameConsoleAutoSetup::Install(scene);
      scene.CreateGameObject("Console").AddComponent<ConsoleDisplayer>();
      ++loads;
    });
    Step();
  }
  Console& console() { return Console::Instance(); }
  // The result of FindCommand is dereferenced unchecked, so name must be the full path of a
  // registered command, such as "Data/Reset Data".
  void Run(const char* name) { console().Execute(*console().FindCommand(name)); }

  int loads = 0;

 private:
  InstallMode _mode;
  std::vector<std::string> _accounts;
};

TEST_F(SdkConsoleTest, TheEntryPointShowsOnStaffInstallsOnly) {
  Boot();
  EXPECT_TRUE(console().entryPointActive());

  engine::Application::platform().installMode = InstallMode::Store;
  ConsoleDisplayer& displayer = *scene().FindObjectOfType<ConsoleDisplayer>();
  // The login is what makes the displayer decide again after the install mode was changed on a
  // running scene.
  displayer.OnUserLoggedIn("player-1");
  EXPECT_FALSE(console().entryPointActive());
  console().OnToggleKey();
  EXPECT_FALSE(console().isOpen()) << "the key does nothing on a store install";

  // The mode is still Store, so only the match with this list can bring the entry point back.
  VantorerChecker::VantorerGameAccounts = {"staff-7"};
  displayer.OnUserLoggedIn("staff-7");
  EXPECT_TRUE(console().entryPointActive()) << "a staff account on a store install";

  // The same player-1 login turned the entry point off above. With no handler left the console is
  // not told, so it keeps the state staff-7 gave it.
  displayer.OnActivateConsoleEvent.clear();
  displayer.OnUserLoggedIn("player-1");
  EXPECT_TRUE(console().entryPointActive()) << "nothing is told when nothing is wired";
}

TEST_F(SdkConsoleTest, AStoreInstallStartsWithoutTheEntryPoint) {
  // Has to come before Boot, because the decision under test is the one made at start-up, with no
  // login involved.
  engine::Application::platform().installMode = InstallMode::Store;
  Boot();
  EXPECT_FALSE(console().entryPointActive());
}

TEST_F(SdkConsoleTest, ResetDataReloadsTheSceneTwoFramesLaterAndKeepsTheStoredData) {
  Boot();
  engine::PreferenceStore::SetInt("coins", 42);
  engine::PreferenceStore::Flush();
  Run("Data/Reset Data");
  // The command only schedules the reload: after one frame the count is still 1, and the second
  // frame brings it to 2.
  Step();
  EXPECT_EQ(loads, 1);
  Step();
  EXPECT_EQ(loads, 2);
  // Three more frames show that the reload happens once and does not repeat.
  Step(3);
  EXPECT_EQ(loads, 2);
  EXPECT_EQ(engine::PreferenceStore::GetInt("coins"), 42);
  // Just one displayer may remain, so the old scene's objects must be gone and not kept beside the
  // new ones.
  EXPECT_EQ(scene().FindObjectsOfType<ConsoleDisplayer>().size(), 1u);
}

TEST_F(SdkConsoleTest, HideConsoleDisablesTheDisplayersAndHidesTheWidgetsAFrameLater) {
  Boot();
  console().Open();
  Run("Console/Hide Console");
  EXPECT_FALSE(console().isOpen());
  EXPECT_FALSE(scene().FindObjectOfType<ConsoleDisplayer>(true)->enabled());
  EXPECT_NE(scene().FindObjectOfType<engine::ConsoleLogButton>(), nullptr) << "not yet";
  Step();
  EXPECT_EQ(scene().FindObjectOfType<engine::ConsoleLogButton>(), nullptr);
  EXPECT_EQ(scene().FindObjectOfType<engine::FrameRateCounter>(), nullptr);
  EXPECT_NE(scene().FindObjectOfType<engine::FrameRateCounter>(true), nullptr) << "deactivated, not destroyed";

  // The toggle key opens nothing until the next check allows the console again.
  console().OnToggleKey();
  EXPECT_FALSE(console().isOpen());
  scene().FindObjectOfType<ConsoleDisplayer>(true)->OnUserLoggedIn("");
  console().OnToggleKey();
  EXPECT_TRUE(console().isOpen());
}

TEST_F(SdkConsoleTest, InspectGameObjectOpensTheSearchViewAndKeepsTheConsoleOpen) {
  Boot();
  console().Open();
  Run("Vantor/Inspect Game Object");
  EXPECT_TRUE(console().isOpen());
  // The cast gives null for any other kind of view, and the assertion below stops the test before
  // the pointer is used.
  auto* search = dynamic_cast<sdk::VantorSearchObjectViewBuilder*>(console().currentView());
  ASSERT_NE(search, nullptr);
  EXPECT_FALSE(search->entries().empty());
}

}  // namespace
