/*
 * Checks how a single unit kicks, is knocked over and gets up again. A test boots the game, takes
 * a unit from a template or from the scene, then calls its methods directly and reads the effect
 * on its rigidbody, agent and animator. Checks made straight after a call see the state before
 * another frame has run; those about time count frames at 60 to the second. Expected forces and
 * distances are built from the unit's own stats and kick force, so they follow a retuned template.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "GameTest.h"
#include "engine/anim/Animator.h"
#include "engine/core/Template.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/Rigidbody.h"
#include "game/units/PlayerManager.h"

namespace {

using engine::Quaternion;
using engine::Vector3;
using game::PlayerBehaviour;
using game::Team;

// Units from the real templates on the game's pitch, away from the units the
// game placed itself.
class PlayerTest : public GameTest {
 protected:
  static constexpr Vector3 kSpot{-4, 0, 6};

  engine::Rigidbody& Body(PlayerBehaviour& unit) { return *unit.GetComponent<engine::Rigidbody>(); }
  engine::NavAgent& Agent(PlayerBehaviour& unit) { return *unit.GetComponent<engine::NavAgent>(); }
  engine::Animator& Model(PlayerBehaviour& unit) {
    return *unit.gameObject().transform().Find("Model")->gameObject().GetComponent<engine::Animator>();
  }
  // A unit of `templateName` with one designer value changed.
  PlayerBehaviour& AddTunedUnit(const std::string& templateName, const std::string& field, float value,
                                const Vector3& position) {
    // The value is changed in a local description and a second template is built from it, so one
    // designer field can differ without a template file of its own.
    engine::TemplateRef original = engine::Resources::LoadTemplate(templateName);
    platform::Json description = original->description();
    for (auto& component : description["components"]) {
      if (component["type"] == "Football.PlayerBehaviour") component["fields"][field] = value;
    }
    engine::Template tuned(templateName, original->file(), description);
    engine::GameObject& go = engine::Object::Instantiate(tuned, position, Quaternion::identity(),
                                                         &ObjectAt("Pitch/Players/Allies").transform());
    return *go.GetComponent<PlayerBehaviour>();
  }
  // Steps until the unit stands again; the seconds it took, or -1.
  float SecondsUntilUp(PlayerBehaviour& unit, float maxSeconds) {
    for (int frame = 1; frame <= static_cast<int>(maxSeconds * 60); ++frame) {
      Step();
      if (!unit.isFlying()) return static_cast<float>(frame) / 60.0f;
    }
    // Lies far outside the tolerance of the callers' comparisons, so a unit that stays down fails
    // the test instead of passing as a long wait.
    return -1;
  }
};

TEST_F(PlayerTest, KickRangeAndKickConeAreStrict) {
  Boot();
  // The templates' cone is 70 degrees; a 90-degree cone puts the exact edge
  // where the angle is exact in floating point.
  ASSERT_EQ(Vector3::Angle({1, 0, 0}, Vector3::forward()), 90.0f);
  PlayerBehaviour& normal = AddUnit("AllyNormal", kSpot);
  PlayerBehaviour& wide = AddTunedUnit("AllyNormal", "_kickAngle", 90, kSpot + Vector3{3, 0, 0});
  const float range = normal.Stats()->KickRange();
  const float rad = 3.14159265f / 180;
  struct Case {
    const char* name;
    PlayerBehaviour* unit;
    Vector3 offset;
    bool inRange;
  };
  // Both limits are exclusive: a point at exactly the reach or exactly on the edge is out. The
  // offsets of length 1 test the cone alone, which needs a reach above 1. {1, 0, 0.01} lies about
  // 89.4 degrees off the forward axis and so is just inside 90.
  const Case cases[] = {
      {"straight ahead, inside the reach", &normal, {0, 0, range - 0.01f}, true},
      {"straight ahead, exactly at the reach", &normal, {0, 0, range}, false},
      {"straight ahead, beyond the reach", &normal, {0, 0, range + 0.01f}, false},
      {"69 degrees off a 70-degree cone", &normal, Vector3{std::sin(69 * rad), 0, std::cos(69 * rad)}, true},
      {"71 degrees off a 70-degree cone", &normal, Vector3{std::sin(71 * rad), 0, std::cos(71 * rad)}, false},
      {"behind", &normal, {0, 0, -1}, false},
      {"exactly at the edge of a 90-degree cone", &wide, {1, 0, 0}, false},
      {"just inside a 90-degree cone", &wide, {1, 0, 0.01f}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The offset is added along the world axes, so straight ahead means +z and the units must keep
    // their starting rotation.
    EXPECT_EQ(c.unit->IsInKickRange(c.unit->transform().position() + c.offset), c.inRange);
  }
}

TEST_F(PlayerTest, AHeavyUnitIgnoresAHitWeakerThanItsKickForce) {
  Boot();
  PlayerBehaviour& heavy = AddUnit("AllyHeavy", kSpot);
  const float kickForce = heavy.kickForce();

  heavy.AddForce({kickForce * 0.99f, 0, 0});
  EXPECT_FALSE(heavy.isFlying());
  EXPECT_FALSE(Model(heavy).GetBool("GetHit"));
  EXPECT_TRUE(Agent(heavy).enabled());

  // As strong as its own kick: it is knocked over, but keeps its agent.
  heavy.AddForce({kickForce, 0, 0});
  // The limit is inclusive: a force equal to the kick force already counts.
  EXPECT_TRUE(heavy.isFlying());
  EXPECT_TRUE(Model(heavy).GetBool("GetHit"));
  EXPECT_TRUE(Agent(heavy).enabled());
  EXPECT_EQ(Body(heavy).angularVelocity(), Vector3::zero()) << "a heavy unit never tumbles";
}

TEST_F(PlayerTest, AHitUnitFliesWithTheForceLessOneAndTumblesOnlyAbove1Point2TimesItsKickForce) {
  Boot();
  struct Case {
    const char* unit;
    float factor;  // of the hit unit's kick force
    bool tumbles;
  };
  const Case cases[] = {
      {"AllyNormal", 1.2f, false}, {"AllyNormal", 1.25f, true}, {"AllyLight", 1.2f, false},
      {"AllyLight", 1.25f, true},  {"AllyHeavy", 2.0f, false},
  };
  float z = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.unit) + " hit with " + std::to_string(c.factor) + " x its kick force");
    // z drops by 3 before each use, giving offsets from -3 down to -15, so a unit still flying
    // from an earlier case is not at the new one's spot.
    PlayerBehaviour& unit = AddUnit(c.unit, kSpot + Vector3{0, 0, z -= 3});
    Vector3 force{c.factor * unit.kickForce(), 0, 0};
    unit.AddForce(force);
    ASSERT_TRUE(unit.isFlying());
    // One is taken from every axis, not from the length: a force {F, 0, 0} gives {F - 1, -1, -1}
    // divided by the mass, so the unit also gains a little speed down and sideways. The velocity
    // has to be read before a step changes it.
    Vector3 expected = (force - Vector3{1, 1, 1}) * (1 / Body(unit).mass());
    EXPECT_NEAR(Vector3::Distance(Body(unit).velocity(), expected), 0, 1e-4f);
    // Any spin at all counts as tumbling. A hit of 1.2 gives none and 1.25 does, while the heavy
    // unit has none even at 2.
    EXPECT_EQ(Body(unit).angularVelocity().sqrMagnitude() > 0, c.tumbles);
  }
}

TEST_F(PlayerTest, GetUpTimeFollowsTheHitAndTheUnitsKind) {
  Boot();
  struct Case {
    const char* unit;
    float factor;    // hit strength, in the unit's kick force
    float seconds;   // expected time on the ground
  };
  // For the normal unit the seconds equal the factor; the light one needs half as long, so 3 times
  // its kick force gives 1.5 s.
  const Case cases[] = {
      {"AllyNormal", 1.0f, 1.0f},
      {"AllyNormal", 2.0f, 2.0f},
      {"AllyLight", 2.0f, 1.0f},
      {"AllyLight", 3.0f, 1.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.unit) + " hit with " + std::to_string(c.factor) + " x its kick force");
    PlayerBehaviour& unit = AddUnit(c.unit, kSpot);
    unit.AddForce({0, 0, c.factor * unit.kickForce()});
    EXPECT_FALSE(Agent(unit).enabled());
    EXPECT_NEAR(SecondsUntilUp(unit, 5), c.seconds, 2.5f / 60);
    EXPECT_TRUE(Agent(unit).enabled());
    EXPECT_EQ(Body(unit).velocity(), Vector3::zero());
    EXPECT_NEAR(Vector3::Angle(unit.transform().up(), Vector3::up()), 0, 0.01f) << "stands upright";
    // The next case puts its unit on the same spot, so this one has to be gone first.
    engine::Object::Destroy(unit.gameObject());
    Step();
  }
}

TEST_F(PlayerTest, ASecondHitWhileFlyingRestartsTheWait) {
  Boot();
  PlayerBehaviour& unit = AddUnit("AllyNormal", kSpot);
  unit.AddForce({unit.kickForce(), 0, 0});  // 1 s
  // Half of the first wait. Had the second hit not restarted it, the unit would be up after about
  // 0.5 s, well outside the tolerance.
  Step(30);
  unit.AddForce({unit.kickForce(), 0, 0});  // 1 s from now
  EXPECT_NEAR(SecondsUntilUp(unit, 3), 1.0f, 2.5f / 60);
}

TEST_F(PlayerTest, AKickIsTwiceAsStrongWithinKickToGoalRangeOfTheTargetGoal) {
  Boot();
  ClearEnemies();
  PlayerBehaviour& unit = *Allies().front();
  game::Ball& ball = SceneBall();
  ClickStart();
  const Vector3 g = GoalOf(Team::ENEMY).GoalTarget->transform().position();
  const float reach = unit.Stats()->KickToGoalRange();
  const float force = unit.kickForce();
  struct Case {
    float distance;  // from the unit to the goal's target point
    float strength;
  };
  // The reach is inclusive here, unlike the kick range. The unit's distance decides, not the
  // ball's: in the first case the ball, 0.8 ahead, is at reach - 0.3 from the target and the kick
  // still has its plain strength.
  const Case cases[] = {{reach + 0.5f, force}, {reach, 2 * force}, {reach - 1, 2 * force}};
  for (const Case& c : cases) {
    SCOPED_TRACE("unit " + std::to_string(c.distance) + " from the target");
    unit.transform().SetPosition(g - Vector3{c.distance, 0, 0});
    unit.transform().SetRotation(Quaternion::LookRotation({1, 0, 0}));
    ball.transform().SetPosition(unit.transform().position() + Vector3{0.8f, 0, 0});
    unit.UpdatePlayer();  // finds the nearest ball
    unit.Kick();
    Vector3 kick = ball.lastForce();
    EXPECT_FLOAT_EQ(kick.magnitude(), c.strength);
    EXPECT_NEAR(Vector3::Angle(kick, g - ball.transform().position()), 0, 0.01f) << "toward the goal's target";
  }
}

TEST_F(PlayerTest, OfTwoBallsAtTheSameDistanceTheEarlierOneInTheListIsNearest) {
  Boot();
  ClearEnemies();
  game::Ball& first = SceneBall();
  game::Ball& second = AddBall({0, 0.36f, 3});
  ClickStart();
  PlayerBehaviour& unit = *Allies().front();
  // The tie rule depends on the list's order, so that order is pinned down before the cases rely
  // on it.
  ASSERT_EQ(root().PlayerManager()->Balls(), (std::vector<game::Ball*>{&first, &second}));
  const Vector3 at{-3, 0.36f, 0};
  unit.transform().SetPosition(at);
  struct Case {
    const char* name;
    Vector3 firstOffset, secondOffset;
    game::Ball* nearest;
  };
  // The tie is played with the sides swapped, which tells list order apart from a preference for
  // one side. In the last case 1.9 beats 2, so being first does not help a ball that is farther
  // away.
  const Case cases[] = {
      {"first on the left", {0, 0, 2}, {0, 0, -2}, &first},
      {"first on the right", {0, 0, -2}, {0, 0, 2}, &first},
      {"second nearer", {0, 0, 2}, {0, 0, -1.9f}, &second},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    first.transform().SetPosition(at + c.firstOffset);
    second.transform().SetPosition(at + c.secondOffset);
    EXPECT_EQ(unit.GetClosestBall(), c.nearest);
  }
}

TEST_F(PlayerTest, AUnitFlyingWhenTheMatchIsRestartedWaitsForTheNextStart) {
  Boot();
  ClearEnemies();
  PlayerBehaviour& unit = *Allies().front();
  ClickStart();
  Step(10);
  unit.AddForce({0, 0, unit.kickForce()});  // would get up after 1 s
  Step(10);
  ButtonAt("UI/InGameScreen/RestartButton").Click();
  ASSERT_FALSE(root().GameStarted);
  ASSERT_TRUE(root().CanPlacePlayers);

  // Two seconds, twice the wait that the hit would normally cause.
  Step(120);
  EXPECT_TRUE(unit.isFlying()) << "got up during the placement phase";
  EXPECT_FALSE(Agent(unit).enabled());

  ClickStart();
  // The start itself ends the flight, so the unit enters the match standing and with its agent on.
  EXPECT_FALSE(unit.isFlying());
  EXPECT_TRUE(Agent(unit).enabled());
}

}  // namespace
