/*
 * Runs animators inside a stepped engine and checks which state they are in, when clip events
 * reach a component, and how bad controllers are refused. Controllers come from JSON, either
 * parsed in the test or loaded from files below the resource root. Most tests set a parameter,
 * step a known number of frames and then read the state, because a transition is taken only when a
 * frame runs. Event functions are found by name through the global type registry, so a receiver
 * has to be registered before its event fires. The resource root is global as well and is put back
 * after each test that may change it.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/anim/AnimTypes.h"
#include "engine/anim/Animator.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "support/EngineTest.h"
#include "support/TempDir.h"

using namespace engine;
using platform::Json;

namespace {

// Receives the kick clip's event, the way a unit model's event component does.
class KickReceiver : public Component {
 public:
  std::vector<float> kicks;  // game time of each call
  void Kick() { kicks.push_back(Time::time()); }
};

// Destroys its own object from within an animation event, that is, while the animator on the same
// object is still being updated.
class Remover : public Component {
 public:
  void Kick() { Object::Destroy(gameObject()); }
};

// Ties the name "Kick", as written in a clip's event, to the C++ method. Without this the event
// would find no receiver.
void RegisterReceiver() {
  TypeRegistry::Instance().Register<KickReceiver, Component>("Tests.KickReceiver").Method("Kick", &KickReceiver::Kick);
}

// No default state is named, and the tests rely on the first one, Idle, being the start. Kick can
// be entered from any state but leaves only for Idle, when its clip is over. Its event lies at
// half the clip's length.
const Json kUnitLike = Json::parse(R"({
  "parameters": { "Running": "bool", "Kick": "trigger" },
  "states": [
    { "name": "Idle", "length": 1.0, "loop": true,
      "transitions": [ { "to": "Run", "conditions": { "Running": true } } ] },
    { "name": "Run", "length": 0.5, "loop": true,
      "transitions": [ { "to": "Idle", "conditions": { "Running": false } } ] },
    { "name": "Kick", "length": 1.0,
      "events": [ { "time": 0.5, "function": "Kick" } ],
      "transitions": [ { "to": "Idle", "exitTime": 1.0 } ] } ],
  "anyState": [ { "to": "Kick", "conditions": { "Kick": true } } ]
})");

class AnimatorTest : public testing_support::EngineTest {
 protected:
  // The receiver sits on the same object as the animator, which is where its events look for a
  // method. The scene owns both components; the fixture only keeps pointers to them.
  AnimatorTest() {
    RegisterAnimTypes();
    RegisterReceiver();
    GameObject& go = scene().CreateGameObject("Unit");
    animator = &go.AddComponent<Animator>();
    receiver = &go.AddComponent<KickReceiver>();
    animator->SetController(AnimatorController::Parse(kUnitLike, "unit.json"));
  }
  // Frames of 1/16 s keep clip times exact in binary.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine->Step(kFrame);
  }
  // Eight frames add up to exactly 0.5 s and sixteen to 1 s, so a test can name the very frame in
  // which an event is due.
  static constexpr float kFrame = 1.0f / 16.0f;
  Animator* animator;
  KickReceiver* receiver;
};

TEST_F(AnimatorTest, TriggerEntersItsStateAndFiresTheEventAtClipTimeScaledBySpeed) {
  struct Case {
    float speed;
    // Clip time per frame is speed / 16, so the count is 0.5 / (speed / 16): 8 frames at speed 1,
    // 4 at speed 2 and 16 at speed 0.5.
    int framesToEvent;  // the event at 0.5 s of clip time
  };
  for (Case c : {Case{1.0f, 8}, Case{2.0f, 4}, Case{0.5f, 16}}) {
    SCOPED_TRACE(c.speed);
    animator->SetController(AnimatorController::Parse(kUnitLike, "unit.json"));
    receiver->kicks.clear();
    animator->SetSpeed(c.speed);
    Frames(1);
    ASSERT_EQ(animator->currentStateName(), "Idle");

    animator->SetTrigger(Animator::StringToHash("Kick"));
    // The frame that takes the transition already moves the new clip. At speed 1 these seven
    // frames bring it to 7/16 = 0.4375 s, just short of the event, and the next one reaches 0.5 s.
    Frames(c.framesToEvent - 1);
    EXPECT_EQ(animator->currentStateName(), "Kick");
    EXPECT_FALSE(animator->GetBool("Kick")) << "the transition clears its trigger";
    EXPECT_TRUE(receiver->kicks.empty());
    Frames(1);
    EXPECT_EQ(receiver->kicks.size(), 1u);

    // The clip ends at twice the event's time; the exit transition runs the frame after.
    Frames(c.framesToEvent);
    EXPECT_EQ(animator->currentStateName(), "Kick");
    Frames(1);
    EXPECT_EQ(animator->currentStateName(), "Idle");
    EXPECT_EQ(receiver->kicks.size(), 1u);
  }
}

TEST_F(AnimatorTest, BoolsDriveTransitionsAndTriggersWaitUntilReset) {
  animator->SetBool("Running", true);
  // Set by name and read by hash: both have to reach the same parameter.
  EXPECT_TRUE(animator->GetBool(Animator::StringToHash("Running")));
  Frames(1);
  EXPECT_EQ(animator->currentStateName(), "Run");
  // A looping state keeps its clip time within the clip.
  Frames(20);
  EXPECT_EQ(animator->currentStateName(), "Run");
  // With the frame that entered Run, 21 frames have passed, or 1.3125 s. Less two full passes of
  // 0.5 s, that leaves 0.3125 s.
  EXPECT_LT(animator->stateTime(), 0.5f);
  animator->SetBool("Running", false);
  Frames(1);
  EXPECT_EQ(animator->currentStateName(), "Idle");

  animator->SetTrigger("Kick");
  // No frame runs between the two calls, so the transition never gets to see the trigger.
  animator->ResetTrigger("Kick");
  Frames(2);
  EXPECT_EQ(animator->currentStateName(), "Idle");

  // Speed 0 holds the clip, also for a value below 0.
  animator->SetSpeed(-1);
  float held = animator->stateTime();
  Frames(3);
  EXPECT_EQ(animator->stateTime(), held);
}

TEST_F(AnimatorTest, EventsOfALoopingClipRunOnEveryPassAndAMissingReceiverIsLogged) {
  Json looping = Json::parse(R"({
    "states": [ { "name": "Step", "length": 0.25, "loop": true,
                  "events": [ { "time": 0.0, "function": "Kick" }, { "time": 0.125, "function": "Stomp" } ] } ]
  })");
  animator->SetController(AnimatorController::Parse(looping, "loop.json"));
  animator->SetSpeed(4);  // a pass of the clip per frame: both events every frame
  Frames(3);
  // The three frames end at 0.25, 0.5 and 0.75 s. Kick is due at 0 and at each of those ends,
  // which makes four. Stomp is due at 0.125, 0.375 and 0.625 s, which makes three, and each miss
  // is logged.
  EXPECT_EQ(receiver->kicks.size(), 4u) << "time 0 on entry, then at the start of each new pass";
  EXPECT_EQ(CountLog(LogLevel::Warning, "animation event 'Stomp' has no receiver"), 3);
}

TEST_F(AnimatorTest, ALongFrameRunsTheEventsOfAFewPassesOnly) {
  Json shortest = Json::parse(R"({"states": [{"name": "Tick", "length": 0.001, "loop": true,
                                              "events": [{"time": 0, "function": "Kick"}]}]})");
  animator->SetController(AnimatorController::Parse(shortest, "short.json"));
  // A frame moves the clip by 1000 / 16 = 62.5 s, about 62,500 passes of a 0.001 s clip. Running
  // the event for each of them would stall the frame.
  animator->SetSpeed(1000);  // a thousand passes a frame
  Frames(2);
  EXPECT_GE(receiver->kicks.size(), 2u);
  // The bounds cover both frames together: at least one kick per frame, and a small cap whose
  // exact value the test leaves open.
  EXPECT_LE(receiver->kicks.size(), 40u);
}

TEST_F(AnimatorTest, OnlyEnabledAnimatorsAdvanceAndAnEventMayDestroyItsObject) {
  animator->SetEnabled(false);
  animator->SetTrigger("Kick");
  Frames(20);
  EXPECT_EQ(animator->currentStateName(), "Idle");
  animator->SetEnabled(true);
  // The trigger set while the animator was disabled has waited. These eight frames take the
  // transition and reach the event at 0.5 s, so the clip began only after enabling.
  Frames(8);
  EXPECT_EQ(receiver->kicks.size(), 1u);

  // The second kick removes the unit; the animator goes with it.
  GameObject& second = scene().CreateGameObject("Other");
  second.AddComponent<Animator>().SetController(AnimatorController::Parse(kUnitLike, "unit.json"));
  TypeRegistry::Instance().Register<Remover, Component>("Tests.Remover").Method("Kick", &Remover::Kick);
  second.AddComponent<Remover>();
  second.GetComponent<Animator>()->SetTrigger("Kick");
  // The Ref turns false once the object is destroyed. `second` is a plain reference and must not
  // be used after the frames below.
  Ref<GameObject> removed(second);
  // The event is due in the eighth frame; the other four show that the engine keeps running
  // without the object.
  Frames(12);
  EXPECT_FALSE(removed);
  EXPECT_EQ(CountLog(LogLevel::Error, "threw"), 0);
}

// "Jumping" does not exist and "Running" is a bool, not a trigger. Both calls must change nothing,
// and three rounds must give one warning each, so that a call made every frame cannot flood the
// log.
TEST_F(AnimatorTest, UnknownOrMismatchedParametersWarnOncePerAnimator) {
  for (int i = 0; i < 3; ++i) {
    animator->SetBool("Jumping", true);
    animator->SetTrigger("Running");
  }
  EXPECT_FALSE(animator->GetBool("Jumping"));
  EXPECT_FALSE(animator->GetBool("Running"));
  EXPECT_EQ(CountLog(LogLevel::Warning, "SetBool ignored"), 1);
  EXPECT_EQ(CountLog(LogLevel::Warning, "parameter 'Running' is not a trigger"), 1);
}

TEST(AnimatorControllerTest, BadControllersNameTheMemberAndWhatWasExpected) {
  // `path` must match the reported JSON path exactly, while `expected` need only be a part of the
  // text.
  struct Case {
    const char* json;
    const char* path;
    const char* expected;
  };
  // The row with "lenght" has two faults, an unknown member and a missing length, and the unknown
  // one must be reported, since it shows the typing error. The lengths 1e-40 and 1e-8 are above
  // zero but still refused: a looping clip that short would need a huge number of passes per
  // frame.
  const Case cases[] = {
      {R"([])", "$", "an animator controller"},
      {R"({"states": []})", "$.states", "at least one state"},
      {R"({"states": [{"name": "A", "lenght": 1}]})", "$.states[0].lenght", "a member of a state"},
      {R"({"states": [{"name": "A"}]})", "$.states[0].length", "required"},
      {R"({"states": [{"name": "A", "length": 0}]})", "$.states[0].length", "at least a millisecond"},
      {R"({"states": [{"name": "A", "length": 1e-40, "loop": true}]})", "$.states[0].length", "at least a millisecond"},
      {R"({"states": [{"name": "A", "length": 1e-8, "loop": true}]})", "$.states[0].length", "at least a millisecond"},
      {R"({"states": [{"name": "A", "length": 1}, {"name": "A", "length": 1}]})", "$.states[1].name",
       "not used before"},
      {R"({"parameters": {"Go": "float"}, "states": [{"name": "A", "length": 1}]})", "$.parameters.Go", "\"bool\" or"},
      {R"({"states": [{"name": "A", "length": 1, "events": [{"time": 2, "function": "Kick"}]}]})",
       "$.states[0].events[0].time", "within the clip"},
      {R"({"states": [{"name": "A", "length": 1, "transitions": [{"to": "B", "exitTime": 1}]}]})",
       "$.states[0].transitions[0].to", "\"B\" is not one"},
      {R"({"states": [{"name": "A", "length": 1, "transitions": [{"to": "A"}]}]})", "$.states[0].transitions[0]",
       "conditions or an exit time"},
      {R"({"parameters": {"Go": "trigger"}, "states": [{"name": "A", "length": 1}],
           "anyState": [{"to": "A", "conditions": {"Go": false}}]})",
       "$.anyState[0].conditions.Go", "a trigger condition"},
      {R"({"states": [{"name": "A", "length": 1}], "anyState": [{"to": "A", "conditions": {"Stop": true}}]})",
       "$.anyState[0].conditions.Stop", "\"Stop\" is not one"},
      {R"({"states": [{"name": "A", "length": 1}], "defaultState": "Z"})", "$.defaultState", "\"Z\" is not one"},
      {R"({"states": [{"name": "A", "length": 1, "transitions": [{"to": "A", "exitTime": 1, "toSelf": true}]}]})",
       "$.states[0].transitions[0].toSelf", "a member of a transition"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    try {
      // Each row is well-formed JSON, so a LoadError comes from the controller's own checks. Any
      // other exception escapes the catch and fails the test.
      AnimatorController::Parse(Json::parse(c.json), "bad.json");
      ADD_FAILURE() << "accepted";
    } catch (const LoadError& e) {
      EXPECT_EQ(e.file(), "bad.json");
      EXPECT_EQ(e.jsonPath(), c.path);
      EXPECT_NE(e.expected().find(c.expected), std::string::npos) << e.expected();
    }
  }
}

class AnimatorFileTest : public testing_support::EngineTest {
 protected:
  AnimatorFileTest() { RegisterAnimTypes(); }
  // Done in the destructor so that the root is restored even when an ASSERT leaves the test early.
  // Otherwise later tests would look for resources in a deleted folder.
  ~AnimatorFileTest() override { Resources::SetRoot(FOOTBALL_SOURCE_DIR "/resources"); }
};

TEST_F(AnimatorFileTest, TheSceneNamesTheControllerAndABadFileFailsTheLoad) {
  testing_support::TempDir dir;
  std::filesystem::create_directories(dir.path() / "Animators");
  // The stream is a temporary, so the file is written out and closed at the end of the statement,
  // before the loader reads it.
  std::ofstream(dir.path() / "Animators/Good.json")
      << R"({"parameters": {"Kick": "trigger"}, "states": [{"name": "Idle", "length": 1}]})";
  std::ofstream(dir.path() / "Animators/Bad.json") << R"({"states": [{"name": "Idle", "length": -1}]})";
  Resources::SetRoot(dir.path());

  // Builds a scene with a single object, "Unit", whose animator names its controller as a path
  // below the resource root, without the .json ending.
  auto sceneWith = [](const char* controller) {
    Json animator = {{"type", "Engine.Animator"}, {"fields", {{"controller", controller}, {"speed", 2}}}};
    return Json{{"objects", {{{"name", "Unit"}, {"components", {animator}}}}}};
  };
  // The good scene goes first, so the failing loads below have something to damage; the count at
  // the end must still be its one object.
  SceneLoader::Load(scene(), sceneWith("Animators/Good"), "scene.json");
  auto* animator = scene().Find("Unit")->GetComponent<Animator>();
  ASSERT_NE(animator, nullptr);
  EXPECT_EQ(animator->currentStateName(), "Idle");
  EXPECT_EQ(animator->speed(), 2.0f);
  EXPECT_EQ(animator->controllerPath(), "Animators/Good");

  for (const char* bad : {"Animators/Bad", "Animators/Missing"}) {
    SCOPED_TRACE(bad);
    try {
      SceneLoader::Load(scene(), sceneWith(bad), "scene.json");
      ADD_FAILURE() << "loaded";
    } catch (const LoadError& e) {
      EXPECT_EQ(e.file(), (dir.path() / (std::string(bad) + ".json")).string());
      // Making a std::string compares the text instead of two pointers. The bad file is blamed at
      // its faulty member, the missing one at the root, "$".
      EXPECT_EQ(e.jsonPath(), bad == std::string("Animators/Bad") ? "$.states[0].length" : "$");
    }
  }
  EXPECT_EQ(scene().objectCount(), 1u) << "a failed load leaves the scene as it was";
}

TEST_F(AnimatorFileTest, TheUnitControllerKicksThroughItsEventAndRunsOn) {
  RegisterReceiver();
  Resources::SetRoot(FOOTBALL_SOURCE_DIR "/resources");
  GameObject& go = scene().CreateGameObject("Model");
  auto& animator = go.AddComponent<Animator>();
  auto& receiver = go.AddComponent<KickReceiver>();
  animator.SetControllerPath("Animators/Unit");
  animator.SetBool("Running", true);
  animator.SetBool("IsGrabbed", false);
  Step();
  EXPECT_EQ(animator.currentStateName(), "Run");

  animator.SetTrigger("Kick");
  int frames = 0;
  // The limit turns an event that never comes into a failed check instead of an endless loop.
  while (receiver.kicks.empty() && frames < 120) {
    Step();
    ++frames;
  }
  EXPECT_EQ(receiver.kicks.size(), 1u);
  EXPECT_EQ(animator.currentStateName(), "Kick");
  // Stops at the first state seen after Kick. As Running is still set, that has to be Run, with no
  // frame spent in Idle.
  HeadlessRunner(*engine).RunUntil([&] { return animator.currentStateName() != "Kick"; }, 120);
  EXPECT_EQ(animator.currentStateName(), "Run");
  EXPECT_EQ(receiver.kicks.size(), 1u);

  animator.SetTrigger("GetHit");
  Step();
  EXPECT_EQ(animator.currentStateName(), "GetHit");
  // A second hit while down starts the fall again instead of waiting to strike after the get-up.
  Step(10);
  animator.SetTrigger("GetHit");
  Step();
  EXPECT_EQ(animator.currentStateName(), "GetHit");
  EXPECT_FALSE(animator.GetBool("GetHit"));
  // The state's name is the same whether or not the second hit restarted it. Only a clip time back
  // near 0 tells the two apart, and the cleared trigger shows that nothing is left to strike
  // later.
  EXPECT_LT(animator.stateTime(), 0.02f);
  animator.SetTrigger("GetUp");
  Step();
  EXPECT_EQ(animator.currentStateName(), "GetUp");
}

}  // namespace
