/*
 * Runs a small simulation from a seed and compares the final positions of its objects between
 * runs. Movement and cloning both draw from the one random stream, so a single draw out of order
 * would shift everything after it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "support/MathPrinters.h"

using namespace engine;

namespace {

class Wanderer : public Component {
 public:
  void OnUpdate() override {
    Vector3 step{Random::Range(-1.0f, 1.0f), 0, Random::Range(-1.0f, 1.0f)};
    transform().Translate(step * Time::deltaTime());
    // Clones wander and draw numbers too, so the seed decides the object count as well as the
    // positions.
    if (Random::Range(0, 100) == 0) Object::Instantiate(gameObject());
  }
};

std::vector<Vector3> RunSeeded(uint32_t seed) {
  TypeRegistry::Instance().Register<Wanderer, Component>("Test.Wanderer");
  Random::InitState(seed);
  Engine engine;
  for (int i = 0; i < 5; ++i) engine.scene().CreateGameObject("W").AddComponent<Wanderer>();
  HeadlessRunner(engine).Run(300);
  std::vector<Vector3> positions;
  engine.scene().ForEachObject([&](GameObject& go) { positions.push_back(go.transform().position()); });
  return positions;
}

TEST(DeterminismTest, TheSameSeedReplaysTheSameRun) {
  auto first = RunSeeded(42);
  auto second = RunSeeded(42);
  // More than the five starting objects shows that cloning really took place.
  EXPECT_GT(first.size(), 5u);
  EXPECT_EQ(first, second);
  EXPECT_NE(first, RunSeeded(43));
}

}  // namespace
