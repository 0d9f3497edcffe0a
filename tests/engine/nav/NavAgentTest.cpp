/*
 * Exercises path following, mesh building and scene loading for navigation agents on a small
 * pitch. Helpers place a surface, box obstacles and agents in the scene, and most tests then set a
 * destination, step frames and look at the agent's transform. Agents depend on a mesh made from
 * the surfaces and obstacles, so the same calls are also tried with no surface and with one too
 * large to build. Frames are 1/60 s, which is how step counts turn into expected distances.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/SceneLoader.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/NavTypes.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

class NavAgentTest : public testing_support::EngineTest {
 protected:
  NavAgentTest() { RegisterNavTypes(); }

  // A 20 x 30 pitch whose top face is at y = 0.
  void MakePitch() {
    GameObject& pitch = scene().CreateGameObject("Pitch");
    // The box is 1 high, so its centre at -0.5 puts the top at 0.
    pitch.transform().SetPosition({0, -0.5f, 0});
    pitch.AddComponent<NavMeshSurface>().SetSize({20, 1, 30});
  }

  GameObject& MakeWall(const Vector3& center, const Vector3& size) {
    GameObject& wall = scene().CreateGameObject("Wall");
    wall.transform().SetPosition(center);
    wall.AddComponent<NavMeshObstacle>().SetSize(size);
    return wall;
  }

  NavAgent& MakeAgent(const char* name, const Vector3& position) {
    GameObject& unit = scene().CreateGameObject(name);
    unit.transform().SetPosition(position);
    auto& agent = unit.AddComponent<NavAgent>();
    agent.SetSpeed(4);
    return agent;
  }

  // Height is left out, so being snapped up or down to the mesh does not count as travel.
  static float FlatDistance(const Vector3& a, const Vector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }
};

TEST_F(NavAgentTest, AnAgentCrossesThePitchAroundAnObstacleAndAnotherAgent) {
  MakePitch();
  // A wall across the pitch with one gap, from x = 1 to 5, that both agents use.
  MakeWall({-4.5f, 1, 0}, {11, 2, 1});
  // The first wall covers x from -10 to 1 and this one from 5 to 10. With the pitch 20 wide, that
  // leaves the gap as the only way through.
  MakeWall({7.5f, 1, 0}, {5, 2, 1});
  NavAgent& runner = MakeAgent("Runner", {0, 0, -12});
  NavAgent& oncoming = MakeAgent("Oncoming", {0, 0, 12});
  const Vector3 goal{0, 0, 12};
  ASSERT_TRUE(runner.SetDestination(goal));
  ASSERT_TRUE(oncoming.SetDestination({0, 0, -12}));

  float closest = 1e9f;
  bool enteredWall = false;
  int frames = 0;
  // The loop gives up after 1200 frames, or 20 s, so a stuck agent fails the distance check below
  // instead of hanging the test.
  for (; frames < 60 * 20 && FlatDistance(runner.transform().position(), goal) > 0.3f; ++frames) {
    Step();
    const Vector3 p = runner.transform().position();
    closest = std::min(closest, FlatDistance(p, oncoming.transform().position()));
    // The walls are 1 deep around z = 0, so a position with |z| under 0.5 and x outside the gap
    // has its centre in a wall.
    enteredWall = enteredWall || ((p.x < 1 || p.x > 5) && std::abs(p.z) < 0.5f);
  }
  EXPECT_LE(FlatDistance(runner.transform().position(), goal), 0.3f) << "after " << frames << " frames";
  EXPECT_GT(frames, 60 * 6);  // 24 units at 4 a second, and a detour
  EXPECT_FALSE(enteredWall);
  EXPECT_LT(closest, 3.0f);  // they met at the gap
  EXPECT_GT(closest, 0.8f);  // and kept apart: two radii of 0.5, less a little give
  EXPECT_NEAR(runner.transform().position().y, 0.0f, 0.02f);
}

TEST_F(NavAgentTest, ADisabledAgentDoesNotMove) {
  MakePitch();
  NavAgent& agent = MakeAgent("Unit", {0, 0, -5});
  ASSERT_TRUE(agent.SetDestination({0, 0, 5}));
  Step(10);
  agent.SetEnabled(false);
  // Read after disabling and before stepping, so the exact comparison below catches even the
  // smallest later movement.
  const Vector3 held = agent.transform().position();
  Step(60);
  EXPECT_EQ(agent.transform().position(), held);
  EXPECT_EQ(agent.velocity(), Vector3::zero());
  // A disabled agent refuses a destination, so the test sets one again once it is enabled.
  EXPECT_FALSE(agent.SetDestination({5, 0, 5}));

  agent.SetEnabled(true);
  EXPECT_TRUE(agent.SetDestination({0, 0, 5}));
  Step(60);
  EXPECT_GT(agent.transform().position().z, held.z + 1);
}

TEST_F(NavAgentTest, StoppingResettingAndTheStoppingDistance) {
  MakePitch();
  NavAgent& agent = MakeAgent("Unit", {0, 0, -10});
  agent.SetStoppingDistance(2);
  ASSERT_TRUE(agent.SetDestination({0, 0, 10}));
  Step(30);
  EXPECT_GT(agent.velocity().magnitude(), 1.0f);
  EXPECT_TRUE(agent.hasPath());

  agent.SetStopped(true);
  // One second is allowed for braking. Only the ten frames after it are checked for drift.
  Step(60);
  const Vector3 stopped = agent.transform().position();
  Step(10);
  EXPECT_LT(FlatDistance(agent.transform().position(), stopped), 1e-3f);
  // Stopping keeps the path, which is why clearing the flag below is enough to resume without a
  // new destination.
  EXPECT_TRUE(agent.hasPath());

  agent.SetStopped(false);
  // Eight seconds at 4 units a second would cover 32 units, more than the 20 from start to goal,
  // so the agent has time to reach its stopping distance.
  Step(60 * 8);
  const float left = FlatDistance(agent.transform().position(), {0, 0, 10});
  EXPECT_LE(left, 2.1f);
  EXPECT_GE(left, 1.0f);  // braked at the stopping distance, not at the point
  EXPECT_LE(agent.remainingDistance(), 2.1f);

  agent.ResetPath();
  EXPECT_FALSE(agent.hasPath());
  // With no path the remaining distance reads 0 even though the agent still stands at least a unit
  // from the goal. Zero alone therefore does not mean arrival; hasPath() has to be asked too.
  EXPECT_EQ(agent.remainingDistance(), 0.0f);
}

TEST_F(NavAgentTest, AnAgentPlacedByCodeSnapsToTheMesh) {
  MakePitch();
  NavAgent& agent = MakeAgent("Unit", {3, 0.7f, 3});
  Step();
  EXPECT_TRUE(agent.isOnNavMesh());
  EXPECT_NEAR(agent.transform().position().y, 0.0f, 0.02f);

  // Only the height may be corrected here: x and z must stay where the code put them, within a
  // thousandth.
  agent.transform().SetPosition({-4, 0.3f, 8});  // dragged there
  Step();
  EXPECT_NEAR(agent.transform().position().x, -4.0f, 1e-3f);
  EXPECT_NEAR(agent.transform().position().z, 8.0f, 1e-3f);
  EXPECT_NEAR(agent.transform().position().y, 0.0f, 0.02f);
  ASSERT_TRUE(NavMesh::SamplePosition({-4, 3, 8}, 5));
  // This point is 40 units past the pitch's edge in x and 35 in z, far beyond the search distance
  // of 5. The query above starts 3 units over the surface and is within reach.
  EXPECT_FALSE(NavMesh::SamplePosition({50, 0, 50}, 5));
}

TEST_F(NavAgentTest, ObstaclesAreCarvedWithRoomForTheAgent) {
  MakePitch();
  MakeWall({0, 1, 0}, {12, 2, 1});
  // Built by hand because this test steps no frames before it samples.
  NavMesh::Build();
  ASSERT_TRUE(NavMesh::exists());
  struct Case {
    Vector3 at;
    bool onMesh;
  };
  // With an agent radius of 0.5, the wall's half depth of 0.5 blocks z up to about 1, so 0.8 is
  // off the mesh and 1.5 is on it. Along x the wall blocks up to about 6.5, which leaves 7.5 free,
  // while the pitch's own edge at 10 is pulled in to about 9.5, which rules out 9.9.
  const Case cases[] = {
      {{0, 0, 0}, false},    // inside the wall
      {{0, 0, 0.8f}, false}, // closer to it than the agent radius
      {{0, 0, 1.5f}, true},
      {{7.5f, 0, 0}, true},  // past its end
      {{9.9f, 0, 0}, false}, // at the pitch's edge
  };
  for (const Case& c : cases) {
    // The search distance is kept tiny so that a blocked point cannot find walkable ground nearby.
    // The point at z = 0.8 is about 0.2 from the nearest free ground.
    auto sample = NavMesh::SamplePosition(c.at, 0.05f);
    EXPECT_EQ(sample.has_value(), c.onMesh) << c.at.x << " " << c.at.z;
  }
}

TEST_F(NavAgentTest, ASceneFileCreatesAgentsAndSurfaces) {
  auto json = platform::Json::parse(R"({"objects": [
    {"name": "Pitch", "position": [0, -0.5, 0],
     "components": [{"type": "Engine.NavMeshSurface", "fields": {"size": [20, 1, 30]}}]},
    {"name": "Post", "components": [{"type": "Engine.NavMeshObstacle", "fields": {"size": [0.2, 2, 0.2]}}]},
    {"name": "Unit", "position": [2, 0, 2],
     "components": [{"type": "Engine.NavAgent", "fields": {"speed": 6, "radius": 0.4, "stoppingDistance": 0.5}}]}
  ]})");
  SceneLoader::Load(scene(), json, "pitch.json");
  auto* agent = scene().Find("Unit")->GetComponent<NavAgent>();
  EXPECT_FLOAT_EQ(agent->speed(), 6.0f);
  EXPECT_FLOAT_EQ(agent->radius(), 0.4f);
  EXPECT_TRUE(agent->SetDestination({2, 0, 8}));
  EXPECT_THROW(agent->SetSpeed(-1), std::invalid_argument);
  EXPECT_THROW(agent->SetRadius(0), std::invalid_argument);
}

TEST_F(NavAgentTest, WithoutASurfaceAgentsStayOffTheMesh) {
  NavAgent& agent = MakeAgent("Unit", {0, 0, 0});
  EXPECT_FALSE(agent.SetDestination({1, 0, 1}));
  Step(5);
  EXPECT_FALSE(agent.isOnNavMesh());
  // Without a mesh there is nothing to snap to, so the transform must stay exactly as it was set.
  EXPECT_EQ(agent.transform().position(), Vector3::zero());
}

// A surface sized from data must not make the build ask for gigabytes.
TEST_F(NavAgentTest, ASurfaceTooLargeForTheGridIsAnErrorAndNoMesh) {
  // The error is expected, so it is kept off the console. Output is switched back on before the
  // checks, so that later messages show again.
  engine::Debug::SetStderrEnabled(false);
  GameObject& huge = scene().CreateGameObject("Huge");
  huge.AddComponent<NavMeshSurface>().SetSize({4000, 1, 4000});
  NavAgent& agent = MakeAgent("Unit", {0, 0, 0});
  // Two frames but one logged error: a failed build must not be reported again on each frame.
  Step(2);
  engine::Debug::SetStderrEnabled(true);
  EXPECT_EQ(CountLog(LogLevel::Error, "cells (smaller surfaces or larger cells)"), 1);
  EXPECT_FALSE(agent.isOnNavMesh());
}

}  // namespace
