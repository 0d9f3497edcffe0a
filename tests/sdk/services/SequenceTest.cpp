/*
 * Tests chains of steps (actions, delays, waits, routines) that run over several frames, once or
 * repeatedly. A test builds a chain, starts it and steps frames at 1/60 s, then compares counters
 * and recorded times. Runs are driven by the main thread's routines, so stopping those ends a
 * sequence as well. The time scale is shared by the whole process, so the fixture sets it back
 * after each test.
 */
#include "sdk/services/Sequence.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/Time.h"
#include "sdk/services/MainThreadExecutor.h"
#include "support/EngineTest.h"

using namespace sdk;
using engine::LogLevel;
using engine::Time;

namespace {

class SequenceTest : public testing_support::EngineTest {
 protected:
  SequenceTest() { engine::Debug::SetStderrEnabled(false); }
  ~SequenceTest() override {
    Time::SetTimeScale(1);
    engine::Debug::SetStderrEnabled(true);
  }
  // Steps until `seconds` of game time have passed (at 1/60 s a frame).
  void StepSeconds(float seconds) { Step(static_cast<int>(seconds * 60.0f + 0.5f)); }
};

TEST_F(SequenceTest, DelayThenActionRunsOnceAfterOneSecondOfGameTime) {
  int runs = 0;
  float ranAt = 0;
  auto sequence = Sequence::Create();
  sequence->AddDelay(1).AddAction([&] {
    ++runs;
    ranAt = Time::time();
  });
  sequence->Run(0);
  EXPECT_TRUE(sequence->IsRunning());
  StepSeconds(0.9f);
  EXPECT_EQ(runs, 0);
  // 54 frames passed before and 12 more follow, so 1.1 s of game time lies behind and the delay of
  // 1 s is over.
  StepSeconds(0.2f);
  EXPECT_EQ(runs, 1);
  // Game time is a sum of float frame lengths, so it can fall a hair short of 1.
  EXPECT_GE(ranAt, 1.0f - 1e-4f);
  StepSeconds(3);
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(sequence->IsRunning());
}

TEST_F(SequenceTest, PausedGameHoldsGameTimeDelaysButNotRealTimeOnes) {
  int gameRuns = 0, realRuns = 0;
  // The test keeps no handle to these two sequences, and they still have to run to their end.
  Sequence::Create()->AddDelay(1).AddAction([&] { ++gameRuns; }).Run(0);
  Sequence::Create()->AddRealTimeDelay(1).AddAction([&] { ++realRuns; }).Run(0);
  Time::SetTimeScale(0);
  StepSeconds(5);
  EXPECT_EQ(gameRuns, 0);
  EXPECT_EQ(realRuns, 1);
  Time::SetTimeScale(1);
  StepSeconds(1.1f);
  EXPECT_EQ(gameRuns, 1);
}

TEST_F(SequenceTest, RunRepeatWaitsBetweenPassesAndNotAfterTheLast) {
  std::vector<float> passes;
  auto sequence = Sequence::Create();
  sequence->AddAction([&] { passes.push_back(Time::time()); });
  sequence->RunRepeat(3, 0, 2);
  // The passes fall at about 0, 2.02 and 4.03 s, so 4.2 s covers all three.
  StepSeconds(4.2f);
  ASSERT_EQ(passes.size(), 3u);
  EXPECT_NEAR(passes[1] - passes[0], 2.0f + 1.0f / 60.0f, 0.02f);  // the action's frame, then the wait
  EXPECT_NEAR(passes[2] - passes[1], 2.0f + 1.0f / 60.0f, 0.02f);
  // Two frames are enough to finish. A wait after the last pass would hold the sequence for 2 s
  // more.
  Step(2);
  EXPECT_FALSE(sequence->IsRunning());
}

TEST_F(SequenceTest, EndlessRepeatRunsUntilStopOrStopNow) {
  int a = 0, b = 0;
  auto sequence = Sequence::Create();
  sequence->AddAction([&] { ++a; }).AddAction([&] { ++b; });
  sequence->RunRepeat(-1, 0, 0);  // the first step runs at once, each lasts a frame
  Step(20);
  // One step at once and one in each of 20 frames make 21, shared in turn: 11 for a and 10 for b.
  EXPECT_EQ(a, 11);
  EXPECT_EQ(b, 10);
  sequence->Stop();  // ends after the current pass
  Step(5);
  EXPECT_FALSE(sequence->IsRunning());
  // The pass that a had begun was completed by b, so the counts are level again.
  EXPECT_EQ(a, b);

  sequence->RunRepeat(-1, 0, 0);  // the stop flags are cleared for the new run
  EXPECT_TRUE(sequence->IsRunning());
  Step(1);
  sequence->StopNow();  // ends before the next step
  int before = b;
  Step(5);
  EXPECT_FALSE(sequence->IsRunning());
  EXPECT_EQ(b, before);
}

TEST_F(SequenceTest, MisuseOnlyLogsWarnings) {
  auto sequence = Sequence::Create();
  sequence->AddDelay(10);
  sequence->Stop();
  sequence->StopNow();
  EXPECT_EQ(CountLog(LogLevel::Warning, "[shell]: Sequence is not Running"), 1);
  EXPECT_EQ(CountLog(LogLevel::Warning, "[sequence]: Sequence is not Running"), 1);

  sequence->Run(0);
  sequence->Run(0);
  EXPECT_EQ(CountLog(LogLevel::Warning, "[shell]: Sequence is already Running"), 1);
  // The second Run is refused with a warning and leaves the first run going.
  EXPECT_TRUE(sequence->IsRunning());
  MainThreadExecutor::StopAllRoutines();
  Step();
  EXPECT_FALSE(sequence->IsRunning());  // a run stopped from outside still ends
}

// One run adds 2, with a frame between the two. The counter is held by reference and must outlive
// the routine.
engine::Routine Twice(int& count) {
  ++count;
  co_await engine::WaitFrames{1};
  ++count;
}

TEST_F(SequenceTest, RoutineStepRunsOnceButAFactoryMakesOneEveryPass) {
  int shared = 0, made = 0;
  // A routine object can be played through once, so the endless repeats add nothing after the
  // first 2. The factory makes a new routine for each of its 3 passes, giving 6.
  auto once = Sequence::RunRepeat(Twice(shared), -1, 0, 0);
  auto fresh = Sequence::RunRepeat([&] { return Twice(made); }, 3, 0, 0);
  Step(20);  // the finished routine's passes take a frame each instead of hanging
  EXPECT_EQ(shared, 2);
  EXPECT_EQ(made, 6);
  EXPECT_TRUE(once->IsRunning());
  once->Stop();
  Step(2);
  EXPECT_FALSE(once->IsRunning());
}

TEST_F(SequenceTest, AddSequenceCopiesTheStepsAsTheyAre) {
  std::vector<int> calls;
  auto inner = Sequence::Create();
  inner->AddAction([&] { calls.push_back(1); });
  auto outer = Sequence::Create();
  auto owned = std::make_shared<std::vector<int>*>(&calls);  // a capture that owns something
  // Takes the steps that inner has now, so the action 2 added to inner below is not part of outer.
  // The condition is met once the copied step has recorded 1, and then 3 may follow.
  outer->AddSequence(*inner).AddFrameDelay(0).WaitUntil([owned] { return (*owned)->size() == 1; });
  inner->AddAction([&] { calls.push_back(2); });
  outer->AddAction([&] { calls.push_back(3); }).Run(0);
  Step(10);
  EXPECT_EQ(calls, (std::vector<int>{1, 3}));
}

}  // namespace
