#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/ResolutionScaler.h"

using engine::ResolutionScaler;

namespace {

constexpr double kPeriod = 1.0 / 60;  // budget 12.5 ms

// Feeds windows of frames, each window all at one time (ms); the scale after each.
std::vector<float> Feed(ResolutionScaler& scaler, const std::vector<double>& windowsMs) {
  std::vector<float> scales;
  for (double ms : windowsMs) {
    for (int i = 0; i < ResolutionScaler::kWindow; ++i) scaler.AddFrame(ms / 1000, kPeriod);
    scales.push_back(scaler.scale());
  }
  return scales;
}

struct Case {
  const char* name;
  std::vector<double> windowsMs;
  std::vector<float> scales;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class ResolutionScalerCases : public testing::TestWithParam<Case> {};

TEST_P(ResolutionScalerCases, FollowsTheMedianFrameTime) {
  ResolutionScaler scaler;
  std::vector<float> scales = Feed(scaler, GetParam().windowsMs);
  ASSERT_EQ(scales.size(), GetParam().scales.size());
  for (size_t i = 0; i < scales.size(); ++i) EXPECT_FLOAT_EQ(scales[i], GetParam().scales[i]) << "window " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Windows, ResolutionScalerCases,
    testing::Values(
        Case{"fast frames keep the full size", {5, 12}, {1, 1}},
        // 23 ms against 12.5: sqrt(12.5 / 23) = 0.74 of the width, rounded down to a step.
        Case{"a slow window drops as far as the pixels suggest", {23}, {0.7f}},
        Case{"just over the budget drops one step", {13}, {0.9f}},
        Case{"never below the minimum", {200, 200}, {0.5f, 0.5f}},
        // At 0.7, 11 ms would be 14.4 ms at 0.8: over the budget, so it stays.
        Case{"rises only when the next step fits", {23, 11, 11, 11}, {0.7f, 0.7f, 0.7f, 0.7f}},
        Case{"rises one step after three calm windows", {23, 5, 5, 5, 5, 5, 5}, {0.7f, 0.7f, 0.7f, 0.8f, 0.8f, 0.8f, 0.9f}},
        // 13 ms at 0.7 asks for 0.69: one step down, and the calm count starts again.
        Case{"a slow window starts the calm count again",
             {23, 5, 5, 13, 5, 5, 5},
             {0.7f, 0.7f, 0.7f, 0.6f, 0.6f, 0.6f, 0.7f}},
        // Half the frame goes with the pixels: 9.5 ms at 0.5 is 11.6 ms at 0.6, and so on up.
        Case{"calm frames at the lowest scale climb back to the full size",
             {200, 9.5, 9.5, 9.5, 9.5, 9.5, 9.5, 9.5, 9.5, 9.5, 9.5, 9.5, 9.5, 9.5, 9.5, 9.5},
             {0.5f, 0.5f, 0.5f, 0.6f, 0.6f, 0.6f, 0.7f, 0.7f, 0.7f, 0.8f, 0.8f, 0.8f, 0.9f, 0.9f, 0.9f, 1}},
        // 10 ms at 0.7 fits at 0.8, 14 ms there does not: the next try waits six windows, not three.
        Case{"a rise undone at once waits twice as long the next time",
             {23, 10, 10, 10, 14, 10, 10, 10, 10, 10, 10},
             {0.7f, 0.7f, 0.7f, 0.8f, 0.7f, 0.7f, 0.7f, 0.7f, 0.7f, 0.7f, 0.8f}}),
    [](const testing::TestParamInfo<Case>& param) {
      std::string name;
      for (const char* c = param.param.name; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
      return name;
    });

TEST(ResolutionScalerTest, DecidesOnlyOnAFullWindowOfMeasuredFrames) {
  ResolutionScaler scaler;
  for (int i = 0; i + 1 < ResolutionScaler::kWindow; ++i) scaler.AddFrame(0.1, kPeriod);
  // Times that are no measurement count for nothing.
  for (double bad : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN()}) scaler.AddFrame(bad, kPeriod);
  scaler.AddFrame(0.1, 0);
  EXPECT_FLOAT_EQ(scaler.scale(), 1);
  scaler.AddFrame(0.1, kPeriod);
  EXPECT_FLOAT_EQ(scaler.scale(), 0.5f);
}

TEST(ResolutionScalerTest, OneSlowFrameInAWindowChangesNothing) {
  ResolutionScaler scaler;
  for (int i = 0; i < ResolutionScaler::kWindow; ++i) scaler.AddFrame(i == 7 ? 0.2 : 0.005, kPeriod);
  EXPECT_FLOAT_EQ(scaler.scale(), 1);
}

// Frame by frame, as a match on a busy machine delivers them.
TEST(ResolutionScalerTest, OneSpikeAmongCalmFramesKeepsTheScaleAndCalmFramesRaiseItAfterADrop) {
  ResolutionScaler scaler;
  for (int i = 0; i < 100; ++i) scaler.AddFrame(i == 42 ? 0.040 : 0.0095, kPeriod);
  EXPECT_FLOAT_EQ(scaler.scale(), 1);
  for (int i = 0; i < ResolutionScaler::kWindow; ++i) scaler.AddFrame(0.030, kPeriod);
  const float dropped = scaler.scale();
  ASSERT_LT(dropped, 1);
  for (int i = 0; i + 1 < ResolutionScaler::kCalmWindows * ResolutionScaler::kWindow; ++i) {
    scaler.AddFrame(0.0095, kPeriod);
    ASSERT_FLOAT_EQ(scaler.scale(), dropped) << "frame " << i;
  }
  scaler.AddFrame(0.0095, kPeriod);  // the 30th calm frame
  EXPECT_FLOAT_EQ(scaler.scale(), dropped + ResolutionScaler::kStep);
}

}  // namespace
