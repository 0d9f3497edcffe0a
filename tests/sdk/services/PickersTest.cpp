/*
 * Tests the easing curves and the two random pickers, one that deals items like a bag of tiles and
 * one that chooses by weight. The curves are pure functions checked against fixed numbers. The
 * pickers draw from a RandomSource, which a test replaces with a seeded one or with a script that
 * hands back listed values, so that each expected pick can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "sdk/services/Interpolation.h"
#include "sdk/services/Shuffler.h"
#include "sdk/services/WeightedRandomizer.h"

using namespace sdk;
using Type = Interpolation::Type;

namespace {

// Draws scripted values: Next gives the listed indices, NextDouble the listed fractions.
class ScriptedRandom : public RandomSource {
 public:
  std::vector<int> indices;
  std::vector<double> fractions;
  // The counter wraps, so a short list repeats; the list must hold a value before the first draw,
  // as its size is the divisor. A scripted index beyond the range is cut to the last valid one: 5
  // with maxExclusive 3 gives 2.
  int Next(int maxExclusive) override {
    int v = indices.at(_i++ % indices.size());
    return v < maxExclusive ? v : maxExclusive - 1;
  }
  double NextDouble() override { return fractions.at(_f++ % fractions.size()); }

 private:
  size_t _i = 0, _f = 0;
};

// Not every curve climbs from 0 to 1: SwingIn is 1 at t = 0 and CircleOut is 0 at t = 1.
TEST(InterpolationTest, CurvesHitTheirKnownValues) {
  struct Case {
    Type type;
    float t, expected;
  } cases[] = {
      {Type::Lin, 0.3f, 0.3f},        {Type::Sin, 1, 1},           {Type::SinOut, 0.5f, 0.70710677f},
      {Type::Cos, 1, 1},              {Type::Smooth, 0.5f, 0.29289323f}, {Type::Exp, 0.5f, 0.25f},
      {Type::Smoother, 0.5f, 0.5f},   {Type::Circle, 0.5f, 0.5f},  {Type::Circle, 1, 1},
      {Type::Swing, 0.5f, 0.5f},      {Type::SwingOut, 1, 1},      {Type::SwingOut, 0, 0},
      {Type::SwingIn, 0, 1},          {Type::Swing4Out, 0, 0},     {Type::Swing8Out, 1, 1},
      {Type::Exp10Out, 0, 0},         {Type::Exp10Out, 1, 1},      {Type::CircleOut, 1, 0},
      {Type::BounceOut, 0, 0},        {Type::BounceOut, 1, 1},     {Type::BounceOut, 0.9f, 1},
      {Type::Boing, 0, 0},            {Type::Boing, 1, 1},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(Interpolation::Interpolate(c.type, c.t), c.expected, 1e-5f)
        << "type " << static_cast<int>(c.type) << " at " << c.t;
  }
  EXPECT_EQ(Interpolation::Interpolations().size(), 18u);
  // A value outside the enum falls back to the straight line and returns t unchanged.
  EXPECT_EQ(Interpolation::Interpolate(static_cast<Type>(42), 0.37f), 0.37f);
}

TEST(InterpolationTest, BounceOutHalfwayLiesOnTheSecondBounce) {
  // a = 0.5 + 0.17 - 0.34 = 0.33 into the second bounce of width 0.34, height 0.26.
  float x = 0.33f / 0.34f;
  EXPECT_NEAR(Interpolation::BounceOut(0.5f), 1 - 4 * 0.26f * x * (1 - x), 1e-5f);
  // The second bounce dips by at most its height of 0.26, so the curve cannot fall below 0.74
  // there.
  EXPECT_GT(Interpolation::BounceOut(0.5f), 1 - 0.26f);
}

TEST(InterpolationTest, ParamAndLerpScaleByDurationAndClamp) {
  Interpolation::InterpolationParam param(2.0f, Type::Lin);
  // Progress is time over duration: 1 / 2 = 0.5, which Lerp turns into 10 + 0.5 * 10 = 15. Time 5
  // would give 2.5, so it is held at 1 and Lerp ends at 20.
  EXPECT_FLOAT_EQ(Interpolation::Interpolate(param, 1), 0.5f);
  EXPECT_FLOAT_EQ(Interpolation::Lerp(1.0f, 10.0f, 20.0f, param), 15.0f);
  EXPECT_FLOAT_EQ(Interpolation::Lerp(5.0f, 10.0f, 20.0f, param), 20.0f);
  Interpolation::InterpolationParam defaults;
  EXPECT_FLOAT_EQ(defaults.Duration, 0.1f);
  EXPECT_EQ(defaults.Type, Type::Exp);
}

TEST(ShufflerTest, DealsEachItemOncePerCycleAndNeverRepeatsAcrossTheSeam) {
  for (uint32_t seed = 0; seed < 50; ++seed) {
    Shuffler<int> bag({1, 2, 3}, std::make_shared<RandomSource>(seed));
    std::vector<int> dealt;
    for (int i = 0; i < 6; ++i) dealt.push_back(bag.GetNext());
    std::map<int, int> counts;
    for (int v : dealt) ++counts[v];
    EXPECT_EQ(counts, (std::map<int, int>{{1, 2}, {2, 2}, {3, 2}})) << seed;
    // Entry 2 closes the first cycle of three and entry 3 opens the second. A plain reshuffle
    // could put the same item on both sides.
    EXPECT_NE(dealt[3], dealt[2]) << seed;
  }
}

TEST(ShufflerTest, EdgeCases) {
  Shuffler<int> one({7});
  // With a single item there is nothing else to deal, so the rule against repeats has to give way.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(one.GetNext(), 7);

  Shuffler<int> empty;
  EXPECT_THROW(empty.GetNext(), std::out_of_range);

  ScriptedRandom script;
  script.indices = {0};
  Shuffler<int> bag({1, 2});
  bag.AddRange({9});  // joins the current cycle only
  EXPECT_EQ(bag.PopRandomElement(&script), 9);
  // Walking the bag deals a cycle: the two lasting items come out and leave the pool empty, and 9
  // does not return.
  std::vector<int> cycle(bag.begin(), bag.end());
  EXPECT_EQ(cycle.size(), 2u);
  EXPECT_EQ(bag.PoolCount(), 0);
  EXPECT_EQ(bag.GetAllPossibleValues(), (std::vector<int>{1, 2}));
}

TEST(WeightedRandomizerTest, DiceBelowAWeightPicksItsItem) {
  WeightedRandomizer<char> picker;
  picker.Add(1, 'a');
  picker.Add(3, 'b');
  EXPECT_FLOAT_EQ(picker.GetWeightsSum(), 4);
  ScriptedRandom script;
  // The fraction is scaled by the sum of 4, so a owns 0 up to 1 and b owns 1 up to 4. 0.2499 gives
  // 0.9996 and picks a; 0.25 gives exactly 1, which is not below the weight of a, and picks b.
  for (auto [fraction, expected] : {std::pair{0.0, 'a'}, {0.2499, 'a'}, {0.25, 'b'}, {0.9999, 'b'}}) {
    script.fractions = {fraction};
    EXPECT_EQ(picker.RandomElement(&script), expected) << fraction * 4;
  }
  script.fractions = {1.0};  // the sum itself: the last weighted entry
  EXPECT_EQ(picker.RandomElement(&script), 'b');

  picker.Normalize();
  std::vector<double> weights;
  for (const auto& entry : picker) weights.push_back(entry.Weight);
  // 1/4 and 3/4 are exact in binary, so comparing the doubles for equality works.
  EXPECT_EQ(weights, (std::vector<double>{0.25, 0.75}));

  EXPECT_THROW(WeightedRandomizer<int>().RandomElement(&script), std::out_of_range);
  EXPECT_THROW(WeightedRandomizer<int>(0, 1).RandomElement(&script), std::logic_error);
}

}  // namespace
