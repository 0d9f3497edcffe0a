/*
 * Drives balls into the goals and checks the score, the end of the match, the payout, the burst,
 * the push on nearby units and the reset by a restart. Most tests boot the scene, click start and
 * teleport a ball with PutInGoal, which then steps three frames so that physics reports the
 * contact; the push test calls ScoreGoal itself. PutInGoal names a goal by its defender, so a ball
 * in the ENEMY goal raises x of Result(), the allies' score. The balance carries over between
 * matches, so payouts are measured against a value read beforehand.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "GameTest.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/physics/Rigidbody.h"
#include "game/flow/CoinManager.h"

namespace {

using engine::PreferenceStore;
using engine::Vector2;
using engine::Vector3;
using game::Team;

class BallGoalTest : public GameTest {
 protected:
  int32_t Coins() { return root().CoinManager()->CurrentCoins(); }
  // Throws when no object has this path; the object found must carry a particle system, since the
  // component is dereferenced unchecked.
  bool Playing(const std::string& effect) {
    return ObjectAt(effect).GetComponent<engine::ParticleSystem>()->isPlaying();
  }
  bool IsKinematic(game::Ball& ball) { return ball.GetComponent<engine::Rigidbody>()->isKinematic(); }
  // "+N" on a result screen, as a number.
  int EarnedOn(const std::string& screen) { return std::stoi(TextAt("UI/" + screen + "/Panel/EarnedCoins")); }
};

TEST_F(BallGoalTest, OnAOneBallPitchTheFirstGoalEndsTheMatchAndPaysOnce) {
  struct Case {
    const char* name;
    // The defender of the goal, not the scorer: ENEMY here means a goal for the allies.
    Team intoGoalOf;
    Vector2 result;
    const char* screen;
    const char* otherScreen;
    const char* button;
  };
  const Case cases[] = {
      {"scored by the allies: a win", Team::ENEMY, {1, 0}, "WinScreen", "LoseScreen", "NextMatchButton"},
      {"scored by the enemies: a loss", Team::ALLY, {0, 1}, "LoseScreen", "WinScreen", "RetryButton"},
  };
  Boot();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Read anew for each case, because the second match starts with the coins the first one paid.
    const int32_t before = Coins();
    ClickStart();
    PutInGoal(SceneBall(), c.intoGoalOf);

    EXPECT_FALSE(root().GameStarted);
    EXPECT_FALSE(root().CanPlacePlayers);
    EXPECT_EQ(root().GoalManager()->Result(), c.result);
    EXPECT_TRUE(IsShown(std::string("UI/") + c.screen));
    EXPECT_FALSE(IsShown(std::string("UI/") + c.otherScreen));
    const int32_t paid = Coins() - before;
    EXPECT_GE(paid, 10);
    EXPECT_LE(paid, 14);
    EXPECT_EQ(EarnedOn(c.screen), paid);
    EXPECT_EQ(PreferenceStore::GetInt("coins"), Coins());

    // The ball bursts and stays in the net: nothing is paid again.
    EXPECT_TRUE(Playing("Pitch/Players/Ball/Explode"));
    Step(15);
    EXPECT_FALSE(SceneBall().isMeshShown());
    // The ball still lies inside the goal during these frames, so a contact counted twice would
    // show as a second payment or a higher score.
    Step(180);
    EXPECT_EQ(Coins() - before, paid);
    EXPECT_EQ(root().GoalManager()->Result(), c.result);

    // Leaving through the screen's own button brings the next case back to a state where the start
    // button begins a match.
    ButtonAt(std::string("UI/") + c.screen + "/" + c.button).Click();
    Step();
  }
}

TEST_F(BallGoalTest, EveryMatchEndPays10To14AndShowsTheSameAmount) {
  Boot();
  // Collects the distinct payouts. Boot seeds the engine's random generator with a fixed value,
  // and 40 matches give each of the five amounts ample chance to turn up.
  std::set<int> amounts;
  for (int match = 0; match < 40; ++match) {
    const int32_t before = Coins();
    ClickStart();
    PutInGoal(SceneBall(), Team::ALLY);
    // The checks in this loop are ASSERTs, so the first bad match ends the test instead of
    // repeating its failure up to 40 times.
    ASSERT_FALSE(root().GameStarted) << "match " << match;
    const int paid = Coins() - before;
    ASSERT_GE(paid, 10);
    ASSERT_LE(paid, 14);
    ASSERT_EQ(EarnedOn("LoseScreen"), paid);
    amounts.insert(paid);
    ButtonAt("UI/LoseScreen/RetryButton").Click();
    // Two frames, as a tap on the start button takes at least: the retry carries the
    // kinematic ball back from the net in one step, which Bullet counts as its velocity.
    Step(2);
  }
  // Comparing whole sets proves that both ends of the range are reached and no amount between them
  // is left out.
  EXPECT_EQ(amounts, (std::set<int>{10, 11, 12, 13, 14}));
}

TEST_F(BallGoalTest, WithSeveralBallsTheMatchEndsWhenEveryBallIsIn) {
  struct Case {
    const char* name;
    // One entry per ball, in the order they go in; the length also decides how many balls the case
    // adds.
    std::vector<Team> intoGoalsOf;
    Vector2 result;
    const char* screen;
  };
  const Case cases[] = {
      {"two balls, one each: a draw is a loss", {Team::ENEMY, Team::ALLY}, {1, 1}, "UI/LoseScreen"},
      {"three balls, two for the allies", {Team::ENEMY, Team::ALLY, Team::ENEMY}, {2, 1}, "UI/WinScreen"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new scene drops the balls added by the case before. The coins stay in the store, which is
    // why the balance is read again below.
    RestartApp();
    std::vector<game::Ball*> balls{&SceneBall()};
    for (size_t i = 1; i < c.intoGoalsOf.size(); ++i) {
      // Ball 1 stands at z = 3 and ball 2 at z = 6, so the copies do not overlap.
      balls.push_back(&AddBall({0, 0.36f, 3.0f * static_cast<float>(i)}));
    }
    ClickStart();
    const int32_t before = Coins();
    for (size_t i = 0; i < balls.size(); ++i) {
      // Checked before each ball goes in: with three balls the match must still run after zero,
      // one and two goals.
      EXPECT_TRUE(root().GameStarted) << "ended before ball " << i;
      PutInGoal(*balls[i], c.intoGoalsOf[i]);
    }
    EXPECT_FALSE(root().GameStarted);
    EXPECT_EQ(root().GoalManager()->Result(), c.result);
    EXPECT_TRUE(IsShown(c.screen));
    EXPECT_GE(Coins() - before, 10);
    EXPECT_LE(Coins() - before, 14);
  }
}

TEST_F(BallGoalTest, AGoalPushesEveryUnitAwayByItsDistance) {
  Boot();
  ClearEnemies();
  game::PlayerBehaviour& near = *Allies().front();
  game::PlayerBehaviour& far = AddUnit("AllyNormal", {-5, 0, 5});
  game::PlayerBehaviour& light = AddUnit("AllyLight", {-5, 0, -5});
  game::PlayerBehaviour& heavy = AddUnit("AllyHeavy", {-7, 0, 5});
  // Comes after the units are added, because the player manager takes up its units at the match
  // start.
  ClickStart();

  // The allies score into the enemies' goal.
  const Vector3 g = GoalOf(Team::ENEMY).transform().position();
  struct Case {
    const char* name;
    game::PlayerBehaviour* unit;
    Vector3 offset;  // from the goal
    // The rows fit offset x (6 - distance), with nothing left from 6 on: 4 away gives a factor of
    // 2, 1 away a factor of 5, and 7 away gives zero.
    Vector3 push;
  };
  const Case cases[] = {
      {"4 away: twice its offset", &near, {-4, 0, 0}, {-8, 0, 0}},
      {"7 away: the zero vector, still knocked over", &far, {-7, 0, 0}, {0, 0, 0}},
      {"1 away, light: five times its offset", &light, {0, 0, -1}, {0, 0, -5}},
  };
  // Placed after the start and with no frame stepped before the goal, so the units cannot walk off
  // and the distances stay exact.
  for (const Case& c : cases) c.unit->transform().SetPosition(g + c.offset);
  // 3 away is the strongest push there is (3 x 3 = 9), still below a heavy unit's kick force.
  heavy.transform().SetPosition(g + Vector3{-3, 0, 0});
  ASSERT_LT(9.0f, heavy.kickForce());

  // A body switched free keeps the velocity of its last move: compare the change.
  std::map<game::PlayerBehaviour*, Vector3> before;
  for (const Case& c : cases) before[c.unit] = c.unit->GetComponent<engine::Rigidbody>()->velocity();

  // ScoreGoal takes the scoring team, unlike PutInGoal, which takes the defender. No step follows,
  // so gravity and contacts cannot alter the velocities before they are compared.
  root().GoalManager()->ScoreGoal(Team::ALLY);
  ASSERT_FALSE(root().GameStarted) << "the one ball's goal ends the match, and the push still follows";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto& body = *c.unit->GetComponent<engine::Rigidbody>();
    ASSERT_TRUE(c.unit->isFlying());
    // The push less one on each axis acts as an impulse, so mass divides it. For the unit 4 away,
    // (-8, 0, 0) becomes (-9, -1, -1) / mass; the one 7 away still gets (-1, -1, -1) / mass.
    Vector3 expected = (c.push - Vector3{1, 1, 1}) * (1 / body.mass());
    EXPECT_NEAR(Vector3::Distance(body.velocity() - before[c.unit], expected), 0, 1e-4f);
  }
  EXPECT_FALSE(heavy.isFlying());
}

TEST_F(BallGoalTest, ABallEnteringAGoalAfterTheMatchBurstsButChangesNothing) {
  Boot();
  ClickStart();
  PutInGoal(SceneBall(), Team::ENEMY);
  ASSERT_FALSE(root().GameStarted);
  const int32_t coins = Coins();
  Step(120);  // the first burst and confetti are over
  // Both effects must have stopped here, or the checks after the second entry could pass on what
  // the first goal left playing.
  ASSERT_FALSE(Playing("Pitch/Players/Ball/Explode"));
  ASSERT_FALSE(Playing("Pitch/AllyGoal/Confetti"));

  PutInGoal(SceneBall(), Team::ALLY);
  EXPECT_TRUE(Playing("Pitch/Players/Ball/Explode"));
  EXPECT_TRUE(Playing("Pitch/AllyGoal/Confetti"));
  // Had the second entry counted, the result would be (1, 1).
  EXPECT_EQ(root().GoalManager()->Result(), Vector2(1, 0));
  EXPECT_EQ(Coins(), coins);
  EXPECT_EQ(PreferenceStore::GetInt("coins"), coins);
  EXPECT_TRUE(IsShown("UI/WinScreen"));
  EXPECT_FALSE(IsShown("UI/LoseScreen"));
}

TEST_F(BallGoalTest, OnlyABallScores) {
  Boot();
  ClickStart();
  game::PlayerBehaviour& unit = *Allies().front();
  unit.transform().SetPosition(GoalOf(Team::ENEMY).transform().position());
  // The same three frames PutInGoal gives a ball, so a contact has equal time to be noticed.
  Step(3);
  EXPECT_TRUE(root().GameStarted);
  EXPECT_EQ(root().GoalManager()->Result(), Vector2(0, 0));
}

TEST_F(BallGoalTest, AfterARestartTheBallsStandKinematicAtTheStartUntilTheNextMatch) {
  Boot();
  ClearEnemies();
  game::Ball& first = SceneBall();
  game::Ball& second = AddBall({0, 0.36f, 3});
  const Vector3 firstStart = first.transform().position();
  const Vector3 secondStart = second.transform().position();
  ClickStart();
  Step(60);
  // One of two balls is in, so the match goes on and the in-game restart button is the way out.
  PutInGoal(first, Team::ENEMY);
  // Moved well off its start, so that its return proves the restart put it back.
  second.transform().SetPosition({-5, 0.36f, -4});
  Step(30);

  ButtonAt("UI/InGameScreen/RestartButton").Click();
  // A ball left under physics would drift or fall within these frames; the exact position checks
  // below rely on it being kinematic.
  Step(60);
  for (game::Ball* ball : {&first, &second}) {
    EXPECT_TRUE(IsKinematic(*ball));
  }
  EXPECT_EQ(first.transform().position(), firstStart);
  EXPECT_EQ(second.transform().position(), secondStart);
  EXPECT_FALSE(first.isMeshShown()) << "the burst ball stays hidden until the next start";

  // No frame is stepped before the checks: the click itself has to free the balls and show their
  // meshes.
  ClickStart();
  for (game::Ball* ball : {&first, &second}) {
    EXPECT_FALSE(IsKinematic(*ball));
    EXPECT_TRUE(ball->isMeshShown());
  }
}

}  // namespace
