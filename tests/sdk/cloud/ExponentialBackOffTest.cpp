/*
 * Checks a retry timer that calls an action, waits after each reported failure and multiplies the
 * wait each time. The action does not return its outcome: the caller reports it through Failed or
 * Succeded. Time is game time, advanced by stepping 60 frames for each second, so the tests need
 * no real waiting.
 */
#include "sdk/cloud/ExponentialBackOff.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

#include "engine/core/Time.h"
#include "support/EngineTest.h"

using sdk::ExponentialBackOff;

namespace {

struct Schedule {
  int maximum;
  int failures;                      // Failed() after each attempt, this many times
  std::vector<int> attempts;         // attempt numbers seen
  std::vector<float> attemptTimes;   // game seconds after Start
  bool hasFailed;
};

std::ostream& operator<<(std::ostream& out, const Schedule& s) {
  return out << "maximum " << s.maximum << ", " << s.failures << " failures";
}

class BackOffSchedule : public testing_support::EngineTest, public ::testing::WithParamInterface<Schedule> {};

// Initial delay 1 s, multiplier 2; every attempt fails until `failures` is reached.
TEST_P(BackOffSchedule, RetriesAfterGrowingGameTimeDelays) {
  const Schedule& expected = GetParam();
  std::vector<int> attempts;
  std::vector<float> times;
  int failed = 0;
  float start = 0;
  // The action has to call Failed on the object that is still being built, so it goes through a
  // pointer that is filled in before Start.
  ExponentialBackOff* self = nullptr;
  ExponentialBackOff backOff(
      [&](int attempt) {
        attempts.push_back(attempt);
        times.push_back(engine::Time::time() - start);
        // Counts before comparing, so exactly `failures` attempts fail; a later one reports
        // nothing and no retry follows.
        if (failed++ < expected.failures) self->Failed();
      },
      1.0f, 2.0f, expected.maximum);
  self = &backOff;
  EXPECT_TRUE(backOff.HasSucceded());
  EXPECT_FALSE(backOff.IsPending());

  start = engine::Time::time();
  backOff.Start();
  Step(60 * 20);  // 20 s of game time
  EXPECT_EQ(attempts, expected.attempts);
  ASSERT_EQ(times.size(), expected.attemptTimes.size());
  for (size_t i = 0; i < times.size(); ++i) EXPECT_NEAR(times[i], expected.attemptTimes[i], 0.15f) << "attempt " << i;
  EXPECT_EQ(backOff.HasFailed(), expected.hasFailed);
}

// Waits of 1, 2, 4 and 8 s put the attempts at 0, 1, 3, 7 and 15 s, inside the 20 s stepped. The
// maximum counts the first attempt too, 0 behaves like 1, and -1 sets no limit.
INSTANTIATE_TEST_SUITE_P(
    Maximums, BackOffSchedule,
    ::testing::Values(Schedule{3, 10, {0, 1, 2}, {0, 1, 3}, true},
                      Schedule{1, 10, {0}, {0}, true},
                      Schedule{0, 10, {0}, {0}, true},
                      Schedule{-1, 4, {0, 1, 2, 3, 4}, {0, 1, 3, 7, 15}, false},
                      Schedule{3, 1, {0, 1}, {0, 1}, false}));

class BackOffTest : public testing_support::EngineTest {};

TEST_F(BackOffTest, UnlimitedDelayGrowsWithoutBoundAndSuccessResetsIt) {
  int calls = 0;
  ExponentialBackOff backOff([&](int) { ++calls; }, 0.5f, 3.0f, -1);
  backOff.Start();
  for (int i = 0; i < 30; ++i) backOff.Failed();  // each replaces the pending timer
  EXPECT_FLOAT_EQ(backOff.CurrentDelay(), 0.5f * std::pow(3.0f, 30.0f));
  EXPECT_EQ(backOff.RepetitionIndex(), 30);
  EXPECT_TRUE(backOff.IsPending());
  backOff.Succeded();
  EXPECT_FLOAT_EQ(backOff.CurrentDelay(), 0.5f);
  // Success restores the delay and drops the timer but keeps the repetition count.
  EXPECT_EQ(backOff.RepetitionIndex(), 30);
  EXPECT_FALSE(backOff.IsPending());
  Step(60 * 30);
  EXPECT_EQ(calls, 1);
}

TEST_F(BackOffTest, PausedGamePausesTheRetry) {
  std::vector<int> attempts;
  ExponentialBackOff backOff([&](int attempt) { attempts.push_back(attempt); }, 1.0f, 2.0f, 3);
  backOff.Start();
  backOff.Failed();
  engine::Time::SetTimeScale(0);
  Step(60 * 5);
  EXPECT_EQ(attempts, std::vector<int>{0});
  engine::Time::SetTimeScale(1);
  // 70 frames are about 1.17 s, just past the 1 s delay that stood still during the pause.
  Step(70);
  EXPECT_EQ(attempts, (std::vector<int>{0, 1}));
}

TEST_F(BackOffTest, DestroyingOrResettingCancelsThePendingRetry) {
  int calls = 0;
  {
    // The inner scope destroys the object while its retry is still pending.
    ExponentialBackOff backOff([&](int) { ++calls; }, 0.5f, 2.0f, 5);
    backOff.Start();
    backOff.Failed();
  }
  ExponentialBackOff reset([&](int) { ++calls; }, 0.5f, 2.0f, 5);
  reset.Start();
  reset.Failed();
  reset.Reset();
  // Two seconds, well past the 0.5 s delay of either retry.
  Step(120);
  EXPECT_EQ(calls, 2);  // the two Start attempts only
}

}  // namespace
