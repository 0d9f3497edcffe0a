/*
 * Checks what the player sees and can press on the game's screens: buy buttons, locks, tutorial
 * slides, the new-league screen, the camera's place and the notice about unsaved progress. A test
 * saves a campaign state where it needs one, boots the game on it, acts through button clicks or
 * pointer taps, and compares the scene with the managers and the store. State has to be saved
 * before the boot, as the launch reads it. Tests that change the resource root or the screen
 * resolution put them back, since both are shared by the whole process.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <optional>
#include <string>

#include "CampaignTest.h"
#include "engine/core/Resources.h"
#include "support/TempDir.h"
#include "engine/core/Screen.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ui/UiManager.h"

namespace {

using engine::Vector3;

using ScreensTest = CampaignTest;

constexpr const char* kNormal = "UI/HomeScreen/BuyNormalButton";
constexpr const char* kHeavy = "UI/HomeScreen/BuyHeavyButton";
constexpr const char* kLight = "UI/HomeScreen/BuyLightButton";

TEST_F(ScreensTest, ABuyButtonIsEnabledByTheBalanceAndBuyingTakesThePrice) {
  // 12 coins lie between the two prices: enough for a normal unit at 10, too few for a heavy one
  // at 20. The purchase leaves 2, which switches the normal button off as well.
  Save({.coins = 12, .units = Vector3{1, 0, 0}});
  Boot();
  EXPECT_TRUE(ButtonAt(kNormal).interactable());
  EXPECT_FALSE(ButtonAt(kHeavy).interactable());

  ButtonAt(kNormal).Click();
  EXPECT_EQ(coins(), 2);
  EXPECT_EQ(sdk::DataCache::GetInt("coins"), 2);
  EXPECT_EQ(scene().Find("/UI/HomeScreen/CoinsPanel/CoinsText")->GetComponent<engine::Text>()->text(), "2");
  EXPECT_FALSE(ButtonAt(kNormal).interactable());
  EXPECT_EQ(campaign::OwnUnits().size(), 2u);
  EXPECT_EQ(campaign::SavedUnits(), (Vector3{2, 0, 0}));
}

TEST_F(ScreensTest, TheFastUnitStaysLockedInTheFirstLeagueWhateverTheBalance) {
  Save({.coins = 100, .units = Vector3{1, 0, 0}});
  Boot();
  // The balance at the checks is 100, 80 and 60, as each heavy unit takes 20. Each of these would
  // pay for the fast unit, so only the lock can keep its button off.
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(ButtonAt(kLight).interactable()) << "balance " << coins();
    EXPECT_TRUE(Shown("/UI/HomeScreen/FastLock"));
    ButtonAt(kHeavy).Click();  // each purchase refreshes the buy buttons
  }
}

// A saved league past the first means the fast unit was unlocked: shown so at
// launch, bought by balance like the others.
TEST_F(ScreensTest, InTheSecondLeagueTheFastUnitShowsUnlockedAndIsBoughtByBalance) {
  Save({.coins = 40, .league = 1, .match = 3, .units = Vector3{1, 0, 0}});
  Boot();
  EXPECT_TRUE(ButtonAt(kLight).interactable());
  EXPECT_FALSE(Shown("/UI/HomeScreen/FastLock"));
  EXPECT_TRUE(Shown("/UI/HomeScreen/BuyLightButton/Price"));

  // After this purchase the fast unit is still affordable; the next one leaves too little. The
  // button then goes off but the lock stays hidden: too few coins must not look like a locked
  // unit.
  ButtonAt(kHeavy).Click();  // 20 left, at least fastCost
  EXPECT_TRUE(ButtonAt(kLight).interactable());
  ButtonAt(kNormal).Click();  // 10 left
  EXPECT_FALSE(ButtonAt(kLight).interactable());
  EXPECT_FALSE(Shown("/UI/HomeScreen/FastLock"));
}

TEST_F(ScreensTest, TheHomeScreenShowsTheSlideOfTheCurrentMatchUntilTheMatchStarts) {
  Save({.match = 2, .units = Vector3{1, 0, 0}});
  Boot();
  for (int slide = 1; slide <= 10; ++slide) {
    std::string path = "/UI/HomeScreen/Tutorial/Slide" + std::to_string(slide);
    // The saved match counts from 0 and the slides from 1, so match 2 shows slide 3 and no other.
    EXPECT_EQ(campaign::Shown(scene(), path.c_str()), slide == 3) << path;
  }
  ButtonAt("UI/HomeScreen/StartButton").Click();
  for (int slide = 1; slide <= 10; ++slide) {
    std::string path = "/UI/HomeScreen/Tutorial/Slide" + std::to_string(slide);
    // Reads each slide's own flag. Visibility alone would prove nothing here, because a hidden
    // parent hides its slides whatever their flags are.
    EXPECT_FALSE(scene().Find(path)->activeSelf()) << path;
  }
}

TEST_F(ScreensTest, TheTenthWinOpensTheNewLeagueScreenAndTheNextLeagueStartsFromOneNormalUnit) {
  Save({.coins = 40, .league = 0, .match = 9, .units = Vector3{2, 1, 1}});
  Boot();
  PlayMatch(game::Team::ALLY);
  EXPECT_FALSE(Shown("/UI/WinScreen"));
  EXPECT_TRUE(Shown("/UI/NewLeagueScreen"));
  EXPECT_TRUE(campaign::OwnUnits().empty());
  EXPECT_TRUE(ButtonAt(kLight).interactable()) << "the fast unit is unlocked";
  // The home screen is not open at this point, so the price and the lock are checked by their own
  // flags, not by whether they can be seen.
  EXPECT_TRUE(scene().Find("/UI/HomeScreen/BuyLightButton/Price")->activeSelf());
  EXPECT_FALSE(scene().Find("/UI/HomeScreen/FastLock")->activeSelf());

  ButtonAt("UI/NewLeagueScreen/NextLeagueButton").Click();
  Step();
  EXPECT_FALSE(Shown("/UI/NewLeagueScreen"));
  EXPECT_TRUE(Shown("/UI/HomeScreen"));
  EXPECT_EQ(scene().Find("/UI/HomeScreen/CoinsPanel/CoinsText")->GetComponent<engine::Text>()->text(), "0");
  ASSERT_EQ(campaign::OwnUnits().size(), 1u);
  EXPECT_TRUE(campaign::IsNormalUnit(campaign::OwnUnits()[0]));
  engine::Color first = scene().Find("/UI/HomeScreen/MatchDisplay/Match1")->GetComponent<engine::Image>()->color();
  engine::Color second = scene().Find("/UI/HomeScreen/MatchDisplay/Match2")->GetComponent<engine::Image>()->color();
  // The colours show that the display starts over: the first match is marked as current and the
  // second as still to come, although ten matches were just completed.
  EXPECT_EQ(first, (engine::Color{0.98f, 0.76f, 0.18f, 1})) << "current";
  EXPECT_EQ(second, (engine::Color{0.45f, 0.48f, 0.55f, 1})) << "not reached";
}

// Taps at a button's rectangle through the pointer, as a finger does, whether it shows or not.
void TapAt(const engine::Scene& scene, const char* path) {
  // The centre comes from the button's rectangle, so the tap lands there even when another screen
  // covers it. The callers step some frames before they look at the result.
  engine::Vector2 at = campaign::Centre(*scene.Find(path)->GetComponent<engine::Button>());
  engine::Input::pointer().Press(at);
  engine::Input::pointer().Release();
}

TEST_F(ScreensTest, ATapOnRestartsRectangleUnderTheNewLeagueScreenDoesNothing) {
  Save({.coins = 40, .league = 0, .match = 9, .units = Vector3{2, 1, 1}});
  Boot();
  PlayMatch(game::Team::ALLY);
  ASSERT_TRUE(Shown("/UI/NewLeagueScreen"));
  // The balance and the number of enemy layouts are noted after the win, so the checks below catch
  // a restart that pays out, resets coins or sets up enemies again.
  const int balance = coins();
  const int formation = static_cast<int>(scene().Find("/Pitch/Players/Enemies")->transform().childCount());

  TapAt(scene(), "/UI/InGameScreen/RestartButton");
  Step(4);
  EXPECT_TRUE(Shown("/UI/NewLeagueScreen"));
  EXPECT_FALSE(Shown("/UI/HomeScreen"));
  EXPECT_EQ(coins(), balance);
  // The index stays at 9 while the screen is open; the button tapped below is what moves it to 10.
  EXPECT_EQ(spawner()._currentMatch, 9);
  EXPECT_TRUE(campaign::OwnUnits().empty());
  EXPECT_EQ(static_cast<int>(scene().Find("/Pitch/Players/Enemies")->transform().childCount()), formation);

  // Its own button is the way on.
  TapAt(scene(), "/UI/NewLeagueScreen/NextLeagueButton");
  Step(4);
  EXPECT_TRUE(Shown("/UI/HomeScreen"));
  EXPECT_EQ(coins(), 0);
  // Match 10 with the league unchanged stands for the first match of the next league.
  EXPECT_EQ(sdk::DataCache::GetInt("match"), 10);
}

// The animator file goes missing after the start: the unit cannot be made.
TEST_F(ScreensTest, ABuyWhoseUnitCannotBeMadeTakesNoCoinsAndSavesNothing) {
  testing_support::TempDir resources;
  const std::filesystem::path before = engine::Resources::root();
  // Works on a full copy of the resources, so that removing a file below does not touch the real
  // ones.
  std::filesystem::copy(before, resources.path(), std::filesystem::copy_options::recursive);
  engine::Resources::SetRoot(resources.path());
  Save({.coins = 30, .units = Vector3{1, 0, 0}});
  Boot();
  // Removed only after the boot, because the saved normal unit had to be made first.
  std::filesystem::remove(resources.path() / "Animators/Unit.json");
  // Keeps the raw stored text, so the later comparison also notices an entry rewritten with
  // different text for the same counts.
  const std::optional<std::string> stored = engine::PreferenceStore::GetText("units");

  TapAt(scene(), "/UI/HomeScreen/BuyHeavyButton");
  Step(4);
  // Restores the root before the temporary folder disappears, and clears the cache so that nothing
  // loaded from the copy reaches later tests. Both come before the checks, so a failing one cannot
  // skip them.
  engine::Resources::SetRoot(before);
  engine::Resources::ClearCache();
  EXPECT_EQ(coins(), 30);
  EXPECT_EQ(sdk::DataCache::GetInt("coins"), 30);
  EXPECT_EQ(engine::PreferenceStore::GetText("units"), stored);
  EXPECT_EQ(campaign::OwnUnits().size(), 1u);
  // One tap must give one error that names the file, not one for each frame stepped.
  EXPECT_EQ(CountLog(engine::LogLevel::Error, "Animators/Unit.json"), 1);
}

// A screen size and the offset it must add to the camera's usual place; zero means that the camera
// stays put.
struct Aspect {
  int width, height;
  Vector3 moved;
};

void PrintTo(const Aspect& a, std::ostream* out) {
  *out << a.width << "x" << a.height << " moves the camera by ";
  engine::PrintTo(a.moved, out);
}

class CameraAspectTest : public CampaignTest, public testing::WithParamInterface<Aspect> {
 protected:
  // The resolution outlives the test, so it is set back for those that follow.
  void TearDown() override { engine::Screen::SetResolution(1080, 1920); }
};

TEST_P(CameraAspectTest, ANarrowScreenMovesTheCameraBack) {
  // Set before the boot, so that the launch already sees this size. For 450 by 1000 the camera
  // must then stand at (-38 - 4, 30 + 4, 0) = (-42, 34, 0).
  engine::Screen::SetResolution(GetParam().width, GetParam().height);
  Boot();
  Vector3 expected = Vector3{-38, 30, 0} + GetParam().moved;  // the scene's camera place
  EXPECT_THAT(engine::Camera::main()->transform().localPosition(), testing_support::Vector3Near(expected, 1e-4f));
}

// The shift does not simply grow as the screen narrows: a width-to-height ratio of 0.55 gives 2
// and 0.45 gives 4, but 0.5 between them gives none, as do 0.6 and 0.75. A change to the camera
// rule has to keep each of these.
INSTANTIATE_TEST_SUITE_P(Screens, CameraAspectTest,
                         testing::Values(Aspect{550, 1000, {-2, 2, 0}}, Aspect{450, 1000, {-4, 4, 0}},
                                         Aspect{750, 1000, {0, 0, 0}}, Aspect{500, 1000, {0, 0, 0}},
                                         Aspect{600, 1000, {0, 0, 0}}),
                         [](const testing::TestParamInfo<Aspect>& param) {
                           return std::to_string(param.param.width) + "x" + std::to_string(param.param.height);
                         });

// Progress that does not reach the data folder is said on every screen, and
// the notice goes once a flush succeeds again.
TEST_F(ScreensTest, ANoticeShowsWhileProgressIsNotBeingSaved) {
  Boot();
  Step();
  EXPECT_FALSE(Shown("/UI/NoSaveNotice"));
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(engine::PreferenceStore::FilePath(dataFolder.path()).c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);  // holds the write lock
  // Starts a match first, so the notice is checked away from the home screen.
  ButtonAt("UI/HomeScreen/StartButton").Click();
  // Gives the flush something to write. With the lock held by the other connection the write
  // fails, and that failure is what brings the notice up.
  engine::PreferenceStore::SetInt("coins", 1);
  engine::PreferenceStore::Flush();
  Step();
  EXPECT_TRUE(Shown("/UI/NoSaveNotice"));
  EXPECT_EQ(scene().Find("/UI/NoSaveNotice/Text")->GetComponent<engine::Text>()->text(), "Progress is not being saved");
  // Ending the transaction releases the lock, so the next flush can write the pending value and
  // the notice goes.
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  engine::PreferenceStore::Flush();
  Step();
  EXPECT_FALSE(Shown("/UI/NoSaveNotice"));

  // The path runs through a regular file as if it were a folder, so the store cannot be opened
  // there. The notice must appear for this kind of failure too, without a flush.
  engine::PreferenceStore::Open(dataFolder.path() / "preferences.db" / "inside a file");
  Step();
  EXPECT_TRUE(Shown("/UI/NoSaveNotice"));
}

}  // namespace
