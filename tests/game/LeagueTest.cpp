/*
 * Checks how saved league and match numbers turn into the league being played, its opponents and
 * the pitch's look. The parameterised test saves a pair, boots and compares the spawner, the
 * newest formation and the material offset. The longer test finishes a league through the screens,
 * restarts on the same store and wins once more. Both rest on one rule: a stored match index of 10
 * means the league is done, and loading turns it into match 0 of the next one.
 */
#include <gtest/gtest.h>

#include <string>

#include "CampaignTest.h"
#include "engine/core/Material.h"
#include "engine/core/Resources.h"

namespace {

using engine::Vector2;
using engine::Vector3;

using LeagueTest = CampaignTest;

std::shared_ptr<engine::Material> Pitch() { return engine::Resources::LoadAsset<engine::Material>("Materials/Pitch"); }

// The formation laid out last under the enemies' parent, by its designer name.
std::string LastFormation(const engine::Scene& scene) {
  // A missing parent object would be dereferenced here, so the scene must be booted first.
  const auto& formations = scene.Find("/Pitch/Players/Enemies")->transform().children();
  return formations.empty() ? "" : formations.back()->gameObject().name();
}

struct Saved {
  // Both count from zero, as stored; the formation name adds one to each.
  int league, match;
  int expectedLeague, expectedMatch;
  // The texture offset expected on the pitch material, which tells the leagues apart by look.
  Vector2 offset;
};

// GoogleTest finds this by its name and argument type and prints it for a failing case instead of
// raw bytes.
void PrintTo(const Saved& s, std::ostream* out) {
  *out << "saved league " << s.league << " match " << s.match << " -> league " << s.expectedLeague << " match "
       << s.expectedMatch;
}

class LeagueStartTest : public CampaignTest, public testing::WithParamInterface<Saved> {};

TEST_P(LeagueStartTest, TheFirstFrameLaysOutTheSavedMatchAndTintsThePitch) {
  const Saved& saved = GetParam();
  // The pitch asset is loaded on the next line, before Boot, so the types are registered here
  // first.
  game::RegisterGameTypes();
  Pitch()->mainTextureOffset = {9, 9};  // the asset outlives a test: start from a value no league gives
  Save({.league = saved.league, .match = saved.match});
  Boot();
  EXPECT_EQ(spawner()._currentLeague, saved.expectedLeague);
  EXPECT_EQ(spawner()._currentMatch, saved.expectedMatch);
  // League 1 and match 0 give "Formation L2 M1".
  EXPECT_EQ(LastFormation(scene()), "Formation L" + std::to_string(saved.expectedLeague + 1) + " M" +
                                        std::to_string(saved.expectedMatch + 1));
  EXPECT_EQ(Pitch()->mainTextureOffset.x, saved.offset.x);
  EXPECT_EQ(Pitch()->mainTextureOffset.y, saved.offset.y);
}

INSTANTIATE_TEST_SUITE_P(Saved, LeagueStartTest,
                         testing::Values(Saved{0, 9, 0, 9, {0, 0}},     // the tenth match of the first league
                                         Saved{1, 10, 0, 0, {0, 0}},    // the second league done: back to the first
                                         Saved{0, 10, 1, 0, {0.5f, 0}}  // the first league done
                                         ),
                         [](const testing::TestParamInfo<Saved>& param) {
                           // GoogleTest allows no spaces or punctuation in these names, hence
                           // forms such as "League0Match9".
                           return "League" + std::to_string(param.param.league) + "Match" +
                                  std::to_string(param.param.match);
                         });

TEST_F(LeagueTest, AfterTheNextLeagueButtonTheStoreHoldsMatchTenAndARestartPlaysTheNewLeague) {
  // Match index 9 is the league's tenth match, so a single win completes it.
  Save({.coins = 40, .league = 0, .match = 9, .units = Vector3{2, 1, 0}});
  Boot();
  PlayMatch(game::Team::ALLY);
  ASSERT_TRUE(Shown("/UI/NewLeagueScreen"));
  EXPECT_FALSE(sdk::DataCache::HasDataKey("units")) << "the owned units are forgotten";
  ButtonAt("UI/NewLeagueScreen/NextLeagueButton").Click();
  Step();

  // The store keeps the finished league as 0 and 10 although the spawner already plays 1 and 0.
  // The restart below must reach the same place from those numbers, or the player would lose or
  // skip a league.
  EXPECT_EQ(sdk::DataCache::GetInt("match"), 10);
  EXPECT_EQ(sdk::DataCache::GetInt("league"), 0);
  // The 40 saved coins and the pay for the last win are both gone.
  EXPECT_EQ(sdk::DataCache::GetInt("coins"), 0);
  EXPECT_EQ(campaign::SavedUnits(), (Vector3{1, 0, 0}));
  EXPECT_EQ(spawner()._currentLeague, 1);
  EXPECT_EQ(spawner()._currentMatch, 0);

  RestartApp();
  EXPECT_EQ(spawner()._currentLeague, 1);
  EXPECT_EQ(spawner()._currentMatch, 0);
  EXPECT_EQ(LastFormation(scene()), "Formation L2 M1");
  EXPECT_EQ(Pitch()->mainTextureOffset.x, 0.5f);
  EXPECT_EQ(coins(), 0);
  ASSERT_EQ(campaign::OwnUnits().size(), 1u);
  EXPECT_TRUE(campaign::IsNormalUnit(campaign::OwnUnits()[0]));

  // The first win of the new league is an ordinary win, not a second league completion.
  PlayMatch(game::Team::ALLY);
  EXPECT_TRUE(Shown("/UI/WinScreen"));
  EXPECT_FALSE(Shown("/UI/NewLeagueScreen"));
  EXPECT_EQ(campaign::OwnUnits().size(), 1u);
  // An ordinary win keeps the saved units, whereas completing the league removed them.
  EXPECT_EQ(campaign::SavedUnits(), (Vector3{1, 0, 0}));
  ButtonAt("UI/WinScreen/NextMatchButton").Click();
  Step();
  // From this win on the store names the new league itself: league 1, match 1.
  EXPECT_EQ(sdk::DataCache::GetInt("league"), 1);
  EXPECT_EQ(sdk::DataCache::GetInt("match"), 1);
  EXPECT_GT(coins(), 0) << "the match's coins are kept";
}

}  // namespace
