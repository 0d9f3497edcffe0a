/*
 * Checks which collision and trigger hooks are sent, how often and with what data, including when
 * a hook destroys or disables objects in the middle of dispatch. A recorder component logs each
 * hook it receives and can be told to destroy the other object or its own on a collision enter.
 * Tests put recorders on one or both sides of a contact, step the world, then count the entries by
 * hook name and inspect the first or last one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PhysicsFixture.h"
#include "engine/physics/Collision.h"

using namespace engine;

namespace {

// Records the hooks its object receives.
class ContactRecorder : public Component {
 public:
  // The other object's name is kept as a copied string, so an entry can still be read after that
  // object is destroyed.
  struct Entry {
    std::string hook;
    std::string other;
    std::vector<ContactPoint> contacts;
  };
  std::vector<Entry> entries;
  bool destroyOtherOnEnter = false;
  bool destroySelfOnEnter = false;

  int Count(const std::string& hook) const {
    int n = 0;
    // The comparison adds 1 for a match and 0 otherwise.
    for (const auto& e : entries) n += e.hook == hook;
    return n;
  }

  void OnCollisionEnter(const Collision& c) override {
    // Recorded before any destroying, while both objects are certain to be there.
    entries.push_back({"CollisionEnter", c.gameObject().name(), c.contacts});
    if (destroyOtherOnEnter) Object::Destroy(c.gameObject());
    if (destroySelfOnEnter) Object::Destroy(gameObject());
  }
  void OnCollisionStay(const Collision& c) override { entries.push_back({"CollisionStay", c.gameObject().name(), c.contacts}); }
  void OnCollisionExit(const Collision& c) override { entries.push_back({"CollisionExit", c.gameObject().name(), c.contacts}); }
  void OnTriggerEnter(Collider& other) override { entries.push_back({"TriggerEnter", other.gameObject().name(), {}}); }
  void OnTriggerExit(Collider& other) override { entries.push_back({"TriggerExit", other.gameObject().name(), {}}); }
};

class ContactTest : public physics_test::PhysicsFixture {};

TEST_F(ContactTest, ARestingBallGetsEnterOnceThenStayWithPointsAndNormals) {
  auto& floor = MakeFloor().AddComponent<ContactRecorder>();
  Rigidbody& ball = MakeBall({2, 0.5f, 3});
  auto& recorder = ball.gameObject().AddComponent<ContactRecorder>();
  StepSeconds(1);

  ASSERT_FALSE(recorder.entries.empty());
  EXPECT_EQ(recorder.entries.front().hook, "CollisionEnter");
  EXPECT_EQ(recorder.Count("CollisionEnter"), 1);
  EXPECT_EQ(recorder.Count("CollisionExit"), 0);
  // One second holds about 50 fixed steps of 0.02 s, so 40 leaves some slack.
  EXPECT_GE(recorder.Count("CollisionStay"), 40);  // every fixed step after the first

  const ContactRecorder::Entry& enter = recorder.entries.front();
  EXPECT_EQ(enter.other, "Floor");
  ASSERT_FALSE(enter.contacts.empty());
  const ContactPoint& p = enter.contacts.front();
  EXPECT_NEAR(p.point.x, 2.0f, 0.01f);
  EXPECT_NEAR(p.point.y, 0.0f, 0.02f);
  EXPECT_NEAR(p.point.z, 3.0f, 0.01f);
  EXPECT_NEAR(p.normal.y, 1.0f, 1e-3f);  // from the floor toward the ball
  EXPECT_EQ(p.otherCollider->gameObject().name(), "Floor");

  // The floor hears the same contact, seen from its side.
  ASSERT_EQ(floor.Count("CollisionEnter"), 1);
  EXPECT_EQ(floor.entries.front().other, "Ball");
  // The same contact is reported to both sides with opposite normals: +1 for the ball and -1 for
  // the floor.
  EXPECT_NEAR(floor.entries.front().contacts.front().normal.y, -1.0f, 1e-3f);

  // The launch is quick enough that the ball is still airborne half a second later, so no second
  // landing adds entries after the exit.
  ball.AddForce({0, 8, 0}, ForceMode::VelocityChange);
  StepSeconds(0.5f);
  EXPECT_EQ(recorder.Count("CollisionExit"), 1);
  EXPECT_EQ(recorder.entries.back().hook, "CollisionExit");  // still in the air
}

TEST_F(ContactTest, ATriggerFiresEnterOnceForAnEnteringBodyAndDoesNotStopIt) {
  GameObject& goal = scene().CreateGameObject("Goal");
  goal.transform().SetPosition({5, 0, 0});
  auto& volume = goal.AddComponent<BoxCollider>();
  // The volume covers x from 4 to 6. A ball of radius 0.5 touches it with its centre at 3.5 and
  // leaves it at 6.5, which at 5 units a second is after 0.7 s and 1.3 s. The check at 1 s
  // therefore falls inside and the one at 2 s well past it.
  volume.SetSize({2, 2, 2});
  volume.SetTrigger(true);
  auto& goalHooks = goal.AddComponent<ContactRecorder>();

  Rigidbody& ball = MakeBall({0, 0, 0}, 1, false);
  auto& ballHooks = ball.gameObject().AddComponent<ContactRecorder>();
  ball.SetVelocity({5, 0, 0});
  StepSeconds(1.0f);  // enters at about x = 3.5, stays in the volume for a while
  EXPECT_EQ(goalHooks.Count("TriggerEnter"), 1);
  EXPECT_EQ(goalHooks.Count("TriggerExit"), 0);
  EXPECT_EQ(ballHooks.Count("TriggerEnter"), 1);
  EXPECT_EQ(goalHooks.entries.front().other, "Ball");
  EXPECT_EQ(ballHooks.entries.front().other, "Goal");
  EXPECT_EQ(goalHooks.Count("CollisionEnter") + ballHooks.Count("CollisionEnter"), 0);
  // An unchanged speed shows that the trigger reported the ball without pushing back.
  EXPECT_NEAR(ball.velocity().x, 5.0f, 1e-3f);

  StepSeconds(1.0f);
  EXPECT_EQ(goalHooks.Count("TriggerEnter"), 1);
  EXPECT_EQ(goalHooks.Count("TriggerExit"), 1);
}

TEST_F(ContactTest, AKinematicBodyEntersATriggerToo) {
  GameObject& zone = scene().CreateGameObject("Zone");
  auto& volume = zone.AddComponent<BoxCollider>();
  volume.SetTrigger(true);
  auto& hooks = zone.AddComponent<ContactRecorder>();
  Rigidbody& unit = MakeBall({-3, 0, 0});
  unit.SetKinematic(true);
  // Thirty moves of 0.1 carry the ball from x = -3 to 0. The motion comes from the transform
  // alone, with no velocity set.
  for (int i = 0; i < 30; ++i) {
    unit.transform().Translate({0.1f, 0, 0});
    Step();
  }
  EXPECT_EQ(hooks.Count("TriggerEnter"), 1);
}

TEST_F(ContactTest, AnObjectDestroyedByAHookIsHandledSafely) {
  auto& floorHooks = MakeFloor().AddComponent<ContactRecorder>();
  floorHooks.destroyOtherOnEnter = true;  // the floor was made first: its hooks run first
  Rigidbody& doomed = MakeBall({0, 0.6f, 0});
  auto& doomedHooks = doomed.gameObject().AddComponent<ContactRecorder>();
  // A Ref tests false once its object is gone, so it can be checked after the destruction, when
  // the plain references above may no longer be used.
  Ref<GameObject> doomedRef(doomed.gameObject());

  Rigidbody& selfDestroying = MakeBall({3, 0.6f, 0});
  auto& selfHooks = selfDestroying.gameObject().AddComponent<ContactRecorder>();
  selfHooks.destroySelfOnEnter = true;

  StepSeconds(0.5f);
  EXPECT_FALSE(doomedRef);
  (void)doomedHooks;  // destroyed with its object before it could hear the contact
  // Both balls start at the same height and the floor hears each land. Its hook destroys whichever
  // ball it is told about, and no exit follows for a contact that ended that way.
  EXPECT_EQ(floorHooks.Count("CollisionEnter"), 2);
  EXPECT_EQ(floorHooks.Count("CollisionExit"), 0);
  // Only the floor is left.
  EXPECT_EQ(scene().objectCount(), 1u);
  EXPECT_EQ(CountLog(LogLevel::Error, ""), 0);
}

TEST_F(ContactTest, AHookMayDisableCollidersDuringDispatch) {
  // Two balls land on the floor in the same step; the first hook turns off
  // the other ball's collider while its events are still queued.
  class Disabler : public Component {
   public:
    // While this is null the hook does nothing. The test sets it only after both balls exist.
    Collider* target = nullptr;
    void OnCollisionEnter(const Collision&) override {
      if (target) target->SetEnabled(false);
    }
  };
  MakeFloor();
  Rigidbody& first = MakeBall({0, 0.5f, 0});
  Rigidbody& second = MakeBall({3, 0.5f, 0});
  first.gameObject().AddComponent<Disabler>().target = second.GetComponent<Collider>();
  auto& secondHooks = second.gameObject().AddComponent<ContactRecorder>();
  StepSeconds(0.5f);
  // Zero or one enter is accepted, because the second ball's event may be delivered before or
  // after its collider is turned off.
  EXPECT_LE(secondHooks.Count("CollisionEnter"), 1);
  EXPECT_EQ(secondHooks.Count("CollisionStay"), 0);
  // The floor's top is at 0, so a centre below it means the ball is sinking through.
  EXPECT_LT(second.transform().position().y, 0.0f);  // nothing holds it up any more
}

}  // namespace
