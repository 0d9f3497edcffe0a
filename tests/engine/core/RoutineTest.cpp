/*
 * Steps the engine a known number of frames and counts how often coroutines resume from game-time,
 * real-time, frame and condition waits. The component's routines only bump a counter or set a
 * flag, so a test starts some of them, steps, and compares the fields with the count worked out by
 * hand. The later tests check that a routine ends when it is stopped by handle, when its component
 * is destroyed or when its object is deactivated.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

class Waiter : public Component {
 public:
  int gameTicks = 0;
  int realTicks = 0;
  int frameTicks = 0;
  bool flag = false;
  bool conditionMet = false;

  Routine GameClock() {
    while (true) {
      co_await WaitForSeconds{0.5f};
      ++gameTicks;
    }
  }
  Routine RealClock() {
    while (true) {
      co_await WaitForSecondsRealtime{0.5f};
      ++realTicks;
    }
  }
  Routine EveryThirdFrame() {
    while (true) {
      co_await WaitFrames{3};
      ++frameTicks;
    }
  }
  Routine UntilFlag() {
    co_await WaitUntil{[this] { return flag; }};
    conditionMet = true;
  }
};

using RoutineTest = testing_support::EngineTest;

TEST_F(RoutineTest, GameTimeWaitsPauseAtTimeScaleZeroAndRealTimeWaitsGoOn) {
  auto& w = scene().CreateGameObject("W").AddComponent<Waiter>();
  w.StartRoutine(w.GameClock());
  w.StartRoutine(w.RealClock());
  Step(60);  // one second
  EXPECT_EQ(w.gameTicks, 2);
  EXPECT_EQ(w.realTicks, 2);
  Time::SetTimeScale(0);
  Step(60);
  EXPECT_EQ(w.gameTicks, 2);
  EXPECT_EQ(w.realTicks, 4);
  Time::SetTimeScale(2);
  Step(60);
  // At scale 2 the 60 frames make two game seconds, four waits of 0.5, so 2 + 4 = 6.
  EXPECT_EQ(w.gameTicks, 6);
}

TEST_F(RoutineTest, FrameAndConditionWaits) {
  auto& w = scene().CreateGameObject("W").AddComponent<Waiter>();
  w.StartRoutine(w.EveryThirdFrame());
  w.StartRoutine(w.UntilFlag());
  Step(9);
  EXPECT_EQ(w.frameTicks, 3);
  EXPECT_FALSE(w.conditionMet);
  w.flag = true;
  Step();
  EXPECT_TRUE(w.conditionMet);
}

TEST_F(RoutineTest, StoppedByHandleAndEndedWithTheirComponent) {
  GameObject& go = scene().CreateGameObject("W");
  auto& w = go.AddComponent<Waiter>();
  RoutineHandle game = w.StartRoutine(w.GameClock());
  w.StartRoutine(w.EveryThirdFrame());
  w.StopRoutine(game);
  Step(60);
  EXPECT_EQ(w.gameTicks, 0);
  // 60 frames at one tick in three give 20; stopping the other routine did not disturb this one.
  EXPECT_EQ(w.frameTicks, 20);
  EXPECT_EQ(engine->routineCount(), 1u);
  Object::Destroy(w);
  Step();
  EXPECT_EQ(engine->routineCount(), 0u);
}

TEST_F(RoutineTest, DeactivatingTheObjectEndsItsRoutines) {
  GameObject& go = scene().CreateGameObject("W");
  auto& w = go.AddComponent<Waiter>();
  w.StartRoutine(w.EveryThirdFrame());
  go.SetActive(false);
  Step(6);
  go.SetActive(true);
  Step(6);
  // Six active frames would give two ticks, so zero shows that reactivating does not restart the
  // routine.
  EXPECT_EQ(w.frameTicks, 0);
}

}  // namespace
