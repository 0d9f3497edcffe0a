/*
 * Covers buying units and dragging them about the pitch before a match. Pointer events go through
 * Press, MoveTo and Release, each followed by one frame, so the merge manager sees them one at a
 * time. A press picks a unit up, moves carry it within the merge area, and a release puts it down
 * and clears the held state. The last test repeats the gesture during a match and on a result
 * screen, where nothing may be picked up.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "CampaignTest.h"

namespace {

using engine::Vector3;
using game::MergeManager;
using game::PlayerBehaviour;
using testing_support::Vector3Near;

using MergeTest = CampaignTest;

// Being put down has two visible signs, the layer and the hidden marker, and a unit left with
// either would still look held.
void ExpectAtRest(const PlayerBehaviour& unit) {
  EXPECT_EQ(unit.gameObject().layer(), MergeManager::kRestLayer);
  EXPECT_FALSE(unit.transform().Find("Marker")->gameObject().activeSelf()) << "selection marker";
}

TEST_F(MergeTest, BoughtUnitsAppearAtIndependentSpotsAroundTheSpawnPointTurnedAQuarter) {
  // The coins have to cover three purchases, as each click below must yield a unit.
  Save({.coins = 30});
  Boot();
  // Remembered so that the units owned from the start can be told from the bought ones, whose
  // spots are under test.
  std::vector<PlayerBehaviour*> first = campaign::OwnUnits();
  // No frame passes between the clicks, so the three units must get different spots even when
  // bought within one frame.
  for (int i = 0; i < 3; ++i) ButtonAt("UI/HomeScreen/BuyNormalButton").Click();
  Step();

  Vector3 spawn = scene().Find("/Pitch/SpawnPoint")->transform().position();
  std::vector<Vector3> spots;
  for (PlayerBehaviour* unit : campaign::OwnUnits()) {
    if (std::find(first.begin(), first.end(), unit) != first.end()) continue;
    Vector3 p = unit->transform().position();
    // The spots lie in a square reaching 2 to each side of the spawn point, since x and z are
    // checked separately.
    EXPECT_LE(std::abs(p.x - spawn.x), 2.0f);
    EXPECT_LE(std::abs(p.z - spawn.z), 2.0f);
    EXPECT_NEAR(p.y, spawn.y, 0.01f) << "on the walkable surface";
    EXPECT_LT(engine::Quaternion::Angle(unit->transform().rotation(), engine::Quaternion::Euler(0, 90, 0)), 0.01f);
    // Each new spot is compared with those already collected, so three units make three pairs.
    for (const Vector3& other : spots) EXPECT_GT(Vector3::Distance(p, other), 1e-3f) << "the same spot twice";
    spots.push_back(p);
  }
  EXPECT_EQ(spots.size(), 3u);
}

TEST_F(MergeTest, ADraggedUnitKeepsItsHeightAndFollowsThePointerOverTheMergeAreaOnly) {
  Boot();
  PlayerBehaviour& unit = *campaign::OwnUnits().at(0);
  // Off the ground, so that taking the hit point's height would show; without
  // its agent, which would put it back on the walkable surface.
  unit.GetComponent<engine::NavAgent>()->SetEnabled(false);
  unit.transform().SetPosition(unit.transform().position() + Vector3{0, 0.3f, 0});
  float height = unit.transform().position().y;

  Press(Body(unit));
  ASSERT_EQ(merge().held(), unit.GetComponent<game::MergeBahaviour>());
  EXPECT_EQ(unit.gameObject().layer(), MergeManager::kHeldLayer);
  EXPECT_TRUE(unit.transform().Find("Marker")->gameObject().activeSelf());
  EXPECT_TRUE(Shown("/Pitch/DragPlane"));

  MoveTo({-5, 0, 4});
  // The pointer's target lies at height 0 but the unit keeps its own height; x and z alone follow.
  EXPECT_THAT(unit.transform().position(), Vector3Near(Vector3{-5, height, 4}, 0.05f));
  MoveTo({-11, 0, -6});
  EXPECT_THAT(unit.transform().position(), Vector3Near(Vector3{-11, height, -6}, 0.05f));
  // The opposing half and the strip behind the own goal line are outside the area.
  for (Vector3 outside : {Vector3{3, 0, 2}, Vector3{-16, 0, 2}}) {
    // The unit stays at the last allowed point, (-11, -6), and is not slid along to the nearest
    // edge.
    MoveTo(outside);
    EXPECT_THAT(unit.transform().position(), Vector3Near(Vector3{-11, height, -6}, 0.05f));
  }

  Release();
  EXPECT_EQ(merge().held(), nullptr);
  ExpectAtRest(unit);
  EXPECT_FALSE(Shown("/Pitch/DragPlane"));
  EXPECT_THAT(unit.transform().position(), Vector3Near(Vector3{-11, height, -6}, 0.05f));
}

TEST_F(MergeTest, ADropOntoAnotherUnitLeavesBothStandingAndNeitherHeld) {
  Save({.units = Vector3{2, 0, 0}});
  Boot();
  std::vector<PlayerBehaviour*> units = campaign::OwnUnits();
  ASSERT_EQ(units.size(), 2u);
  PlayerBehaviour& dragged = *units[0];
  PlayerBehaviour& target = *units[1];
  // Set far apart so that a press on one cannot hit the other; the step lets physics and the
  // agents take up the new places.
  dragged.transform().SetPosition({-11, 0, -4});
  target.transform().SetPosition({-6, 0, 3});
  Step();

  Press(Body(dragged));
  // A stop halfway makes the drag cross the pitch over several frames, as a finger would, instead
  // of jumping straight onto the target.
  MoveTo({-8, 0, 0});
  MoveTo(Body(target));
  EXPECT_EQ(merge().under(), target.GetComponent<game::MergeBahaviour>());
  EXPECT_TRUE(merge().CanMerge()) << "every unit is level 1";
  // Read before the release, as the place to compare with after a second of standing.
  Vector3 dropped = dragged.transform().position();
  Release();
  // Time for a merge or a jump back to show itself, if the drop had started one.
  Step(60);

  // Both stand where they were, their agents only keeping them apart.
  EXPECT_EQ(campaign::OwnUnits().size(), 2u);
  EXPECT_EQ(merge().held(), nullptr);
  // Half a unit of slack, because agents that overlap push each other apart.
  EXPECT_LT(Vector3::Distance(target.transform().position(), {-6, 0, 3}), 0.5f);
  EXPECT_LT(Vector3::Distance(dragged.transform().position(), dropped), 0.5f);
  ExpectAtRest(dragged);
  ExpectAtRest(target);

  // After the release a press on empty ground picks nothing up.
  Vector3 targetAt = target.transform().position(), draggedAt = dragged.transform().position();
  // Had the release left a unit held, this second gesture would drag it along. The tolerance is
  // tight because both units have already settled.
  Press({-13, 0, 7});
  MoveTo({-3, 0, -7});
  Release();
  EXPECT_THAT(target.transform().position(), Vector3Near(targetAt, 1e-3f));
  EXPECT_THAT(dragged.transform().position(), Vector3Near(draggedAt, 1e-3f));
}

TEST_F(MergeTest, PressesDuringAMatchOrOnAResultScreenMoveNoUnit) {
  Boot(3);
  PlayerBehaviour& unit = *campaign::OwnUnits().at(0);
  Vector3 away{-3, 0, -7};
  // Runs the whole gesture and checks after the press and again after the move, so a unit picked
  // up late would be noticed too.
  auto dragAndExpectNothingHeld = [&] {
    Press(Body(unit));
    EXPECT_EQ(merge().held(), nullptr);
    MoveTo(away);
    EXPECT_EQ(merge().held(), nullptr);
    EXPECT_EQ(unit.gameObject().layer(), MergeManager::kRestLayer);
    EXPECT_FALSE(Shown("/Pitch/DragPlane"));
    // A unit may walk by itself during a match, so the test does not ask for an unchanged
    // position, just that it did not land where the pointer went.
    EXPECT_GT(Vector3::Distance(unit.transform().position(), away), 1.0f);
    Release();
  };

  ButtonAt("UI/HomeScreen/StartButton").Click();
  Step();
  SCOPED_TRACE("during the match");
  dragAndExpectNothingHeld();

  // The enemies' goal ends the match at once, which brings up the lose screen for the second round
  // of the same gesture.
  root().GoalManager()->ScoreGoal(game::Team::ENEMY);
  Step();
  ASSERT_TRUE(Shown("/UI/LoseScreen"));
  SCOPED_TRACE("on the result screen");
  dragAndExpectNothingHeld();
}

}  // namespace
