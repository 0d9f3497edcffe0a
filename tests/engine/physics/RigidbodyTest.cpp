/*
 * Checks how rigid bodies respond to forces, gravity, contacts and direct moves of their
 * transforms, in both dynamic and kinematic mode. Tests build bodies with the fixture's helpers,
 * push or move them, step the world and compare poses and velocities with values worked out by
 * hand. Physics runs in fixed steps of 0.02 s inside frames of 1/60 s, so many limits allow for a
 * step more or less. The last suite fires fast balls at a thin wall to show that none gets
 * through.
 */
#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "engine/core/Time.h"
#include "engine/physics/CapsuleCollider.h"

using namespace engine;

namespace {

class RigidbodyTest : public physics_test::PhysicsFixture {};

TEST_F(RigidbodyTest, AnImpulseMovesADynamicBodyAndNotAKinematicOne) {
  Rigidbody& dynamic = MakeBall({0, 5, 0}, 2, false);
  Rigidbody& kinematic = MakeBall({0, 5, 5}, 2, false);
  kinematic.SetKinematic(true);

  dynamic.AddForce({4, 0, 0}, ForceMode::Impulse);
  kinematic.AddForce({4, 0, 0}, ForceMode::Impulse);
  // Read before any step, because an impulse changes the velocity during the call itself.
  EXPECT_FLOAT_EQ(dynamic.velocity().x, 2.0f);  // impulse / mass, at once
  StepSeconds(1);

  // Two units a second for one second gives 2. One fixed step covers 0.04 units at that speed,
  // which the tolerance allows for.
  EXPECT_NEAR(dynamic.transform().position().x, 2.0f, 0.05f);
  EXPECT_EQ(kinematic.transform().position(), Vector3(0, 5, 5));
  EXPECT_EQ(kinematic.velocity(), Vector3::zero());
}

TEST_F(RigidbodyTest, ForceModesScaleByMassAndStep) {
  struct Case {
    ForceMode mode;
    float expectedVelocity;  // after one fixed step, for 4 units on a 2 kg body
  };
  const float dt = Time::fixedDeltaTime();
  // Impulse and Force divide by the 2 kg mass, while VelocityChange and Acceleration ignore it.
  // Force and Acceleration also scale by the step: with 0.02 s they give 0.04 and 0.08.
  const Case cases[] = {
      {ForceMode::Impulse, 2.0f},
      {ForceMode::VelocityChange, 4.0f},
      {ForceMode::Force, 2.0f * dt},
      {ForceMode::Acceleration, 4.0f * dt},
  };
  for (const Case& c : cases) {
    Rigidbody& body = MakeBall({0, 5, 0}, 2, false);
    body.AddForce({4, 0, 0}, c.mode);
    Step(2);  // 1/30 s: exactly one fixed step of 1/50 s is due
    EXPECT_NEAR(body.velocity().x, c.expectedVelocity, 1e-4f) << static_cast<int>(c.mode);
    Object::Destroy(body.gameObject());
    Step();
  }
}

TEST_F(RigidbodyTest, AnAngularImpulseSpinsABody) {
  Rigidbody& body = MakeBall({0, 5, 0}, 1, false);
  // Without drag the spin does not decay, so only the torque decides the result.
  body.SetAngularDrag(0);
  // A solid ball of 1 kg and radius 0.5 has the inertia 0.4 * m * r^2 = 0.1.
  body.AddTorque({0, 1, 0}, ForceMode::Impulse);
  EXPECT_NEAR(body.angularVelocity().y, 10.0f, 1e-3f);
  Step(2);
  // Ten radians a second over a single 0.02 s step is 0.2 rad, about 11 degrees, well above the
  // limit of 5.
  EXPECT_GT(Quaternion::Angle(body.transform().rotation(), Quaternion::identity()), 5.0f);
  EXPECT_NEAR(body.transform().position().y, 5.0f, 1e-4f);

  Rigidbody& kinematic = MakeBall({0, 5, 5}, 1, false);
  kinematic.SetKinematic(true);
  kinematic.AddTorque({0, 1, 0}, ForceMode::Impulse);
  Step(2);
  EXPECT_EQ(kinematic.transform().rotation(), Quaternion::identity());
}

TEST_F(RigidbodyTest, ADynamicBodyFallsAndRestsOnTheFloor) {
  MakeFloor();
  Rigidbody& ball = MakeBall({0, 3, 0});
  StepSeconds(3);
  // At rest the ball's centre sits one radius, 0.5, above the floor's top at 0.
  EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.02f);
  EXPECT_NEAR(ball.velocity().magnitude(), 0.0f, 0.05f);
}

TEST_F(RigidbodyTest, AKinematicBodyFollowsItsTransformAndPushesDynamicBodies) {
  MakeFloor();
  Rigidbody& ball = MakeBall({0, 0.5f, 0});
  GameObject& pusher = scene().CreateGameObject("Pusher");
  pusher.transform().SetPosition({-2, 0.5f, 0});
  pusher.AddComponent<BoxCollider>();
  auto& body = pusher.AddComponent<Rigidbody>();
  body.SetKinematic(true);

  // The box's front face starts at x = -1.5 and meets the ball's near side at -0.5 after 20
  // frames. The other 40 frames push the ball.
  for (int frame = 0; frame < 60; ++frame) {
    pusher.transform().Translate({0.05f, 0, 0});  // 3 units a second, moved by code
    Step();
  }
  EXPECT_NEAR(pusher.transform().position().x, 1.0f, 1e-4f);
  EXPECT_GT(ball.transform().position().x, 1.4f);  // ahead of the box's front face
}

TEST_F(RigidbodyTest, SwitchingKinematicOnAndOffHandsTheBodyBackToPhysics) {
  MakeFloor();
  Rigidbody& unit = MakeBall({0, 2, 0});
  unit.SetKinematic(true);
  StepSeconds(0.5f);
  EXPECT_FLOAT_EQ(unit.transform().position().y, 2.0f);

  unit.SetKinematic(false);
  // The impulse has to follow the switch to dynamic, since a kinematic body ignores it. It gives
  // this 1 kg ball 3 units a second along z, about 1.5 units in the half second.
  unit.AddForce({0, 0, 3}, ForceMode::Impulse);
  StepSeconds(0.5f);
  EXPECT_LT(unit.transform().position().y, 1.5f);
  EXPECT_GT(unit.transform().position().z, 1.0f);

  unit.SetVelocity(Vector3::zero());
  unit.SetKinematic(true);
  // The pose is read after the switch to kinematic, and an exact match is expected because gravity
  // no longer acts on the body.
  Vector3 held = unit.transform().position();
  StepSeconds(0.5f);
  EXPECT_EQ(unit.transform().position(), held);
}

TEST_F(RigidbodyTest, MovingADynamicBodysTransformTeleportsIt) {
  MakeFloor();
  Rigidbody& ball = MakeBall({0, 0.5f, 0});
  StepSeconds(0.5f);
  ball.transform().SetPosition({5, 0.5f, 5});
  StepSeconds(0.5f);
  // If physics wrote its own pose back over the transform, the ball would return to the origin.
  EXPECT_NEAR(ball.transform().position().x, 5.0f, 0.01f);
  EXPECT_NEAR(ball.transform().position().z, 5.0f, 0.01f);
}

TEST_F(RigidbodyTest, TheSameInputsGiveTheSamePoses) {
  auto run = [this] {
    // Each run starts with a new engine, so nothing carries over from the one before. The ball
    // pointers belong to that engine, which is why positions are copied out before the next run
    // replaces it.
    engine = std::make_unique<Engine>();
    MakeFloor();
    std::vector<Rigidbody*> balls;
    // Each ball starts 1.1 above the last, just over its diameter of 1, and slightly to the side,
    // so the pile collapses through many contacts.
    for (int i = 0; i < 8; ++i) balls.push_back(&MakeBall({0.3f * i, 0.6f + 1.1f * i, 0.1f * i}));
    balls.front()->AddForce({2, 0, 1}, ForceMode::Impulse);
    StepSeconds(2);
    std::vector<Vector3> poses;
    for (Rigidbody* b : balls) poses.push_back(b->transform().position());
    return poses;
  };
  std::vector<Vector3> first = run();
  std::vector<Vector3> second = run();
  // The comparison is exact on purpose: a difference in the last bit counts as a failure.
  EXPECT_EQ(first, second);
}

TEST_F(RigidbodyTest, BadValuesAreRefused) {
  Rigidbody& body = MakeBall({0, 1, 0});
  EXPECT_THROW(body.SetMass(0), std::invalid_argument);
  EXPECT_THROW(body.SetMass(-1), std::invalid_argument);
  EXPECT_THROW(body.SetDrag(2), std::invalid_argument);
  // A refused value leaves the previous one in place, here the helper's default mass of 1.
  EXPECT_FLOAT_EQ(body.mass(), 1.0f);
  auto& capsule = body.gameObject().AddComponent<CapsuleCollider>();
  EXPECT_THROW(capsule.SetDirection(3), std::invalid_argument);
  EXPECT_THROW(capsule.SetRadius(-0.1f), std::invalid_argument);
}

}  // namespace

namespace {

using RigidbodySweepTest = physics_test::PhysicsFixture;

// A ball of the game's size against a wall as thin as the pitch's old side
// walls: without a sweep, some steps of 0.02 s at these speeds end with the
// ball's centre past the wall's middle, and it is pushed out the far side.
TEST_F(RigidbodySweepTest, AFastBallDoesNotPassThroughAThinWall) {
  engine::GameObject& wall = scene().CreateGameObject("Wall");
  wall.transform().SetPosition({0, 0, 5});
  // The wall covers z from 4.7 to 5.3, and every start below 1 is well clear of it.
  wall.AddComponent<engine::BoxCollider>().SetSize({20, 20, 0.6f});
  for (float speed : {35.0f, 43.0f, 90.0f, 400.0f}) {
    // Shifting the start changes where the fixed steps end relative to the wall. An eighth is
    // exact in binary, so the loop runs for exactly eight starts, 0 to 0.875.
    for (float start = 0; start < 1.0f; start += 0.125f) {
      SCOPED_TRACE(testing::Message() << "speed " << speed << ", start " << start);
      engine::Rigidbody& ball = MakeBall({0, 0, start}, 1, false);
      ball.GetComponent<engine::SphereCollider>()->SetRadius(0.36f);
      Step();
      ball.SetVelocity({0, 0, speed});
      // In 0.3 s even the slowest ball would travel 10.5 units, so each has time to reach the
      // wall. At 400 units a second one step covers 8 units, many times the wall's thickness.
      StepSeconds(0.3f);
      EXPECT_LT(ball.transform().position().z, 5.0f);
      // Each ball is removed so that the next one does not run into it.
      engine::Object::Destroy(ball.gameObject());
      Step();
    }
  }
}

}  // namespace
