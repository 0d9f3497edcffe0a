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

constexpr double kPeriod = 1.0 / 60;  // budget 14.17 ms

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
        // 23 ms against 14.17: sqrt(14.17 / 23) = 0.78 of the width, rounded down to a step.
        Case{"a slow window drops as far as the pixels suggest", {23}, {0.75f}},
        Case{"just over the budget drops one step", {15}, {0.875f}},
        Case{"never below the minimum", {200, 200}, {0.5f, 0.5f}},
        // At 0.75, 13 ms would be 15.3 ms at 0.875: over the budget, so it stays.
        Case{"rises only when the next step fits", {23, 13, 13, 13}, {0.75f, 0.75f, 0.75f, 0.75f}},
        Case{"rises one step after three calm windows",
             {23, 5, 5, 5, 5, 5, 5},
             {0.75f, 0.75f, 0.75f, 0.875f, 0.875f, 0.875f, 1}},
        // 15 ms at 0.75 asks for 0.73: one step down, and the calm count starts again.
        Case{"a slow window starts the calm count again",
             {23, 5, 5, 15, 5, 5, 5},
             {0.75f, 0.75f, 0.75f, 0.625f, 0.625f, 0.625f, 0.75f}},
        // Half the frame goes with the pixels: 9.5 ms at 0.5 is 12.2 ms at 0.625, and so on up.
        Case{"calm frames at the lowest scale climb back to the full size",
             {200, 9.5, 9.5, 9.5, 9.5, 9.5, 9.5, 9.5, 9.5, 9.5, 9.5, 9.5, 9.5},
             {0.5f, 0.5f, 0.5f, 0.625f, 0.625f, 0.625f, 0.75f, 0.75f, 0.75f, 0.875f, 0.875f, 0.875f, 1}},
        // A frame that fits at three quarters stays there: 11.5 ms at 0.625 is 14.0 ms
        // at 0.75, within the budget, and 14 ms there would be 16.5 ms at 0.875.
        Case{"settles at three quarters when that frame fits",
             {200, 10, 10, 10, 11.5, 11.5, 11.5, 14, 14, 14, 14},
             {0.5f, 0.5f, 0.5f, 0.625f, 0.625f, 0.625f, 0.75f, 0.75f, 0.75f, 0.75f, 0.75f}},
        // 10 ms at 0.75 fits at 0.875, 15 ms there does not: the next try waits six windows, not three.
        Case{"a rise undone at once waits twice as long the next time",
             {23, 10, 10, 10, 15, 10, 10, 10, 10, 10, 10},
             {0.75f, 0.75f, 0.75f, 0.875f, 0.75f, 0.75f, 0.75f, 0.75f, 0.75f, 0.75f, 0.875f}}),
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
