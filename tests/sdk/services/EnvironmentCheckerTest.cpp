/*
 * Checks the timing of the environment warning against stepped frames: the panel shows one second
 * after the display routine starts and is gone one second after closing. The animator has a single
 * state and two triggers, so a fired trigger stays set and can be read back.
 */
#include "sdk/services/EnvironmentChecker.h"

#include <gtest/gtest.h>

#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "sdk/services/MainThreadExecutor.h"
#include "support/EngineTest.h"

using namespace sdk;

namespace {

// A panel whose animator only collects its triggers.
class EnvironmentCheckerTest : public testing_support::EngineTest {
 protected:
  EnvironmentCheckerTest() {
    EnvironmentCheckerBehaviour::Register();
    engine::GameObject& object = scene().CreateGameObject("EnvironmentWarning");
    animator = &object.AddComponent<engine::Animator>();
    animator->SetController(engine::AnimatorController::Parse(
        platform::Json::parse(
            R"({"parameters": {"Show": "trigger", "Close": "trigger"}, "states": [{"name": "Idle", "length": 1}]})"),
        "panel.json"));
    panel = &object.AddComponent<EnvironmentCheckerBehaviour>();
    panel->SetAnimator(animator);
  }
  // The static pointer would otherwise outlive the panel. The test without a panel also relies on
  // finding it null.
  ~EnvironmentCheckerTest() override { EnvironmentChecker::environmentCheckerBehaviour = nullptr; }
  // Counts 60 frames a second. Adding a half rounds to the nearest frame, so 0.9 seconds gives 54
  // steps even if the product falls just below that.
  void StepSeconds(float seconds) { Step(static_cast<int>(seconds * 60.0f + 0.5f)); }

  engine::Animator* animator;
  EnvironmentCheckerBehaviour* panel;
};

TEST_F(EnvironmentCheckerTest, DisplayShowsThePanelAfterOneSecondOfRealTime) {
  EnvironmentChecker::environmentCheckerBehaviour = panel;
  MainThreadExecutor::ExecuteRoutine(EnvironmentChecker::Display());
  engine::Time::SetTimeScale(0);  // a paused game still shows its warning
  StepSeconds(0.9f);
  EXPECT_FALSE(animator->GetBool("Show"));
  StepSeconds(0.2f);
  EXPECT_TRUE(animator->GetBool("Show"));
  // The time scale is global, so it is put back for later tests.
  engine::Time::SetTimeScale(1);
}

TEST_F(EnvironmentCheckerTest, DisplayWithoutAPanelShowsNothing) {
  MainThreadExecutor::ExecuteRoutine(EnvironmentChecker::Display());
  StepSeconds(1.5f);
  EXPECT_FALSE(animator->GetBool("Show"));
}

TEST_F(EnvironmentCheckerTest, CloseRemovesThePanelOneSecondLater) {
  // The reference turns false once the object is destroyed, so it can still be asked afterwards.
  engine::Ref<engine::GameObject> object = &panel->gameObject();
  panel->OnClose();
  EXPECT_TRUE(animator->GetBool("Close"));
  StepSeconds(0.9f);
  EXPECT_TRUE(object);
  StepSeconds(0.2f);
  EXPECT_FALSE(object);
}

}  // namespace
