/*
 * Pins down the order and timing of component hooks, deferred destruction, scene queries and
 * transform math. Most tests attach a component that appends each hook's name to a shared list,
 * step the scene by frames, and compare the list with the expected sequence. The list belongs to
 * the fixture and is reached through a global pointer, since hooks are called by the engine and
 * take no arguments. Tests clear it between phases, so each comparison covers only what happened
 * since.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Time.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

std::vector<std::string>* g_calls = nullptr;

class Recorder : public Component {
 public:
  std::string label = "r";
  void OnCreate() override { Record("OnCreate"); }
  void OnEnable() override { Record("OnEnable"); }
  void OnStart() override { Record("OnStart"); }
  void OnUpdate() override { Record("OnUpdate"); }
  void OnLateUpdate() override { Record("OnLateUpdate"); }
  void OnFixedUpdate() override { Record("OnFixedUpdate"); }
  void OnDisable() override { Record("OnDisable"); }
  void OnDestroy() override { Record("OnDestroy"); }

 private:
  void Record(const char* hook) {
    if (g_calls) g_calls->push_back(label + "." + hook);
  }
};

class LifecycleTest : public testing_support::EngineTest {
 protected:
  LifecycleTest() { g_calls = &calls; }
  // Cleared before the list and the base fixture go away, so hooks that run during teardown find
  // null and do not write into a destroyed vector.
  ~LifecycleTest() override { g_calls = nullptr; }
  std::vector<std::string> calls;
};

TEST_F(LifecycleTest, HooksRunInFrameOrder) {
  GameObject& go = scene().CreateGameObject("A");
  go.AddComponent<Recorder>();
  // Both hooks have run by the time AddComponent returns, with no frame stepped yet; OnStart waits
  // for the first frame.
  EXPECT_EQ(calls, (std::vector<std::string>{"r.OnCreate", "r.OnEnable"}));
  calls.clear();

  // 1/60 s frames: the first frame has no fixed step due yet (0.0167 < 0.02).
  Step();
  EXPECT_EQ(calls, (std::vector<std::string>{"r.OnStart", "r.OnUpdate", "r.OnLateUpdate"}));
  calls.clear();
  Step();
  // Two frames add up to 0.0333 s, past the 0.02 s step, so one fixed update is due and runs ahead
  // of OnUpdate.
  EXPECT_EQ(calls, (std::vector<std::string>{"r.OnFixedUpdate", "r.OnUpdate", "r.OnLateUpdate"}));
}

TEST_F(LifecycleTest, DestructionIsDeferredToTheEndOfTheFrameAndEmptiesRefs) {
  GameObject& parent = scene().CreateGameObject("Parent");
  GameObject& child = scene().CreateGameObject("Child", &parent.transform());
  auto& recorder = child.AddComponent<Recorder>();
  Ref<GameObject> parentRef(parent);
  Ref<Recorder> recorderRef(recorder);
  Step();
  calls.clear();

  Object::Destroy(parent);
  EXPECT_TRUE(parentRef);  // still there until the frame ends
  // Destroying the parent marks the child at once, although both objects stay alive until the
  // frame ends.
  EXPECT_TRUE(child.isDestroyPending());
  // Lookups already leave out an object that is waiting to be destroyed.
  EXPECT_EQ(scene().Find("Parent"), nullptr);
  Step();
  EXPECT_FALSE(parentRef);
  EXPECT_FALSE(recorderRef);
  EXPECT_EQ(recorderRef.Get(), nullptr);
  // Get reports a dead target as null, while the arrow throws, so a missed check fails loudly.
  EXPECT_THROW((void)recorderRef->label, MissingReferenceError);
  // The doomed component still gets its full last frame; OnDisable and OnDestroy come after
  // OnLateUpdate.
  EXPECT_EQ(calls, (std::vector<std::string>{"r.OnFixedUpdate", "r.OnUpdate", "r.OnLateUpdate", "r.OnDisable",
                                             "r.OnDestroy"}));
  EXPECT_EQ(scene().objectCount(), 0u);
}

TEST_F(LifecycleTest, DeactivatingAParentDisablesChildrenAndSkipsTheirUpdates) {
  GameObject& parent = scene().CreateGameObject("Parent");
  GameObject& child = scene().CreateGameObject("Child", &parent.transform());
  child.AddComponent<Recorder>();
  Step();
  calls.clear();
  parent.SetActive(false);
  EXPECT_FALSE(child.activeInHierarchy());
  // The child's own flag is untouched, which is why it becomes active again when the parent does.
  EXPECT_TRUE(child.activeSelf());
  Step(3);
  // Three frames add nothing after OnDisable, so no update of any kind reached the child.
  EXPECT_EQ(calls, (std::vector<std::string>{"r.OnDisable"}));
  calls.clear();
  parent.SetActive(true);
  Step();
  EXPECT_EQ(calls.front(), "r.OnEnable");
}

TEST_F(LifecycleTest, AnInactiveComponentStartsOnlyOnceActive) {
  GameObject& go = scene().CreateGameObject("A");
  go.SetActive(false);
  go.AddComponent<Recorder>();
  Step(2);
  // OnCreate runs even on an inactive object; enabling and starting wait until it is active.
  EXPECT_EQ(calls, (std::vector<std::string>{"r.OnCreate"}));
  go.SetActive(true);
  Step();
  EXPECT_EQ(calls[1], "r.OnEnable");
  EXPECT_EQ(calls[2], "r.OnStart");
}

class Thrower : public Component {
 public:
  void OnUpdate() override { throw std::runtime_error("boom"); }
};

TEST_F(LifecycleTest, AThrowingHookIsLoggedAndTheFrameGoesOn) {
  Debug::SetStderrEnabled(false);
  scene().CreateGameObject("Bad").AddComponent<Thrower>();
  // Created after the throwing one, so its update shows that the frame carried on past the
  // exception.
  scene().CreateGameObject("Good").AddComponent<Recorder>();
  Step();
  Debug::SetStderrEnabled(true);
  EXPECT_EQ(CountLog(LogLevel::Error, "OnUpdate threw: boom"), 1);
  EXPECT_NE(std::find(calls.begin(), calls.end(), "r.OnUpdate"), calls.end());
}

// Records every hook and throws in the one named.
class FailsInHook : public Component {
 public:
  explicit FailsInHook(std::string failing) : _failing(std::move(failing)) {}
  void OnCreate() override { Hook("OnCreate"); }
  void OnEnable() override { Hook("OnEnable"); }
  void OnStart() override { Hook("OnStart"); }
  void OnUpdate() override { Hook("OnUpdate"); }
  void OnLateUpdate() override { Hook("OnLateUpdate"); }
  void OnFixedUpdate() override { Hook("OnFixedUpdate"); }
  void OnDisable() override { Hook("OnDisable"); }

 private:
  void Hook(const std::string& hook) {
    // Records before throwing, so the failing hook itself appears in the list.
    if (g_calls) g_calls->push_back(hook);
    if (hook == _failing) throw std::runtime_error("not set up");
  }
  std::string _failing;
};

TEST_F(LifecycleTest, AComponentWhoseSetUpThrowsIsLoggedAndDisabled) {
  struct Case {
    std::string failing;
    std::vector<std::string> calls;
  };
  // A component that fails in OnCreate was never enabled, so it gets no OnDisable. One that fails
  // in OnStart was already enabled, so OnDisable has to follow.
  for (const Case& c : {Case{"OnCreate", {"OnCreate"}}, Case{"OnStart", {"OnCreate", "OnEnable", "OnStart", "OnDisable"}}}) {
    SCOPED_TRACE(c.failing);
    calls.clear();
    // The log is emptied for each case, so the counts of 1 below are not raised by the case
    // before.
    log.clear();
    Debug::SetStderrEnabled(false);
    GameObject& go = scene().CreateGameObject("Bad");
    auto& failing = go.AddComponent<FailsInHook>(c.failing);
    // Three frames, to show that the failed hook is not tried again and no update follows.
    Step(3);
    Debug::SetStderrEnabled(true);
    EXPECT_EQ(calls, c.calls);
    EXPECT_FALSE(failing.enabled());
    EXPECT_EQ(CountLog(LogLevel::Error, c.failing + " threw: not set up"), 1);
    EXPECT_EQ(CountLog(LogLevel::Warning, "is disabled because its " + c.failing + " failed"), 1);
    // Destroyed only after the checks, and stepped so that it is gone before the next case makes
    // its own "Bad" object.
    Object::Destroy(go);
    Step();
  }
}

TEST_F(LifecycleTest, PersistentObjectsSurviveAReload) {
  // The loader stands in for a scene file: it makes "Loaded" when the scene reloads.
  scene().SetLoader([](Scene& s) { s.CreateGameObject("Loaded"); });
  GameObject& keep = scene().CreateGameObject("Keep");
  scene().DontDestroyOnLoad(keep);
  scene().CreateGameObject("Drop");
  scene().ReloadScene();
  Step();
  EXPECT_NE(scene().Find("Keep"), nullptr);
  EXPECT_EQ(scene().Find("Drop"), nullptr);
  EXPECT_NE(scene().Find("Loaded"), nullptr);
}

TEST_F(LifecycleTest, QueriesFollowSceneOrderAndSkipInactive) {
  GameObject& a = scene().CreateGameObject("A");
  GameObject& b = scene().CreateGameObject("B");
  GameObject& a1 = scene().CreateGameObject("A1", &a.transform());
  auto& rb = b.AddComponent<Recorder>();
  auto& ra1 = a1.AddComponent<Recorder>();
  auto& ra = a.AddComponent<Recorder>();
  // The recorders were added in the order B, A1, A, but the result follows the hierarchy: A, its
  // child A1, then B.
  EXPECT_EQ(scene().FindObjectsOfType<Recorder>(), (std::vector<Recorder*>{&ra, &ra1, &rb}));
  b.SetActive(false);
  EXPECT_EQ(scene().FindObjectsOfType<Recorder>(), (std::vector<Recorder*>{&ra, &ra1}));
  EXPECT_EQ(scene().FindObjectsOfType<Recorder>(true).size(), 3u);
  // A child can be found by its path from the root or by its bare name.
  EXPECT_EQ(scene().Find("A/A1"), &a1);
  EXPECT_EQ(scene().Find("A1"), &a1);
  // Hanging a parent under its own child would make a loop, so it is refused.
  EXPECT_THROW(a.transform().SetParent(&a1.transform()), std::invalid_argument);
}

TEST(TransformMath, WorldAndLocalValuesFollowTheParent) {
  Engine engine;
  GameObject& parent = engine.scene().CreateGameObject("P");
  GameObject& child = engine.scene().CreateGameObject("C", &parent.transform());
  parent.transform().SetPosition({10, 0, 0});
  parent.transform().SetEulerAngles({0, 90, 0});
  child.transform().SetLocalPosition({0, 0, 1});
  Vector3 p = child.transform().position();
  // A yaw of 90 degrees turns the child's local +z into world +x, so it ends up at 10 + 1 = 11.
  EXPECT_NEAR(p.x, 11, 1e-5);
  EXPECT_NEAR(p.z, 0, 1e-5);
  child.transform().SetParent(nullptr);  // keeps its world place
  EXPECT_NEAR(child.transform().position().x, 11, 1e-5);
  EXPECT_NEAR(child.transform().eulerAngles().y, 90, 1e-3);
}

TEST(TransformMath, EulerAnglesRoundTrip) {
  const Vector3 cases[] = {{0, 0, 0}, {30, 45, 60}, {10, 270, 5}, {-20, 10, 350}, {89, 0, 0}};
  for (Vector3 e : cases) {
    Quaternion q = Quaternion::Euler(e);
    // Rotations are compared instead of angles, because the same rotation can come back as other
    // numbers, such as 340 for -20.
    Quaternion back = Quaternion::Euler(q.eulerAngles());
    EXPECT_LT(Quaternion::Angle(q, back), 0.05f) << e.x << "," << e.y << "," << e.z;
  }
  Vector3 f = Quaternion::Euler(0, 90, 0) * Vector3::forward();
  EXPECT_NEAR(f.x, 1, 1e-5);
}

}  // namespace
