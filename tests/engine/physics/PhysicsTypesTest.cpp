/*
 * Checks that physics components named in scene JSON are created with their field values, and that
 * a bad field stops the load. Scenes are parsed from inline text, loaded into the fixture's scene
 * and looked up by object name. The tests also cover how colliders find the body on their own
 * object.
 */
#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "engine/core/LoadError.h"
#include "engine/core/SceneLoader.h"
#include "engine/physics/CapsuleCollider.h"

using namespace engine;

namespace {

class PhysicsTypesTest : public physics_test::PhysicsFixture {};

TEST_F(PhysicsTypesTest, ASceneFileCreatesBodiesAndCollidersWithTheirFields) {
  // The fixture's constructor has already made the first call.
  RegisterPhysicsTypes();  // a second call changes nothing
  auto scene = platform::Json::parse(R"({"objects": [
    {"name": "Goal", "components": [{"type": "Engine.BoxCollider", "fields": {"size": [4, 2, 1], "isTrigger": true}}]},
    {"name": "Unit", "position": [0, 1, 0], "components": [
      {"type": "Engine.Rigidbody", "fields": {"mass": 2, "isKinematic": true}},
      {"type": "Engine.CapsuleCollider", "fields": {"radius": 0.3, "height": 1.8, "center": [0, 0.9, 0]}}]},
    {"name": "Ball", "components": [
      {"type": "Engine.SphereCollider", "fields": {"radius": 0.25}}, {"type": "Engine.Rigidbody"}]}
  ]})");
  // The local variable hides the fixture's scene() method, hence the explicit this->.
  SceneLoader::Load(this->scene(), scene, "pitch.json");

  auto* goal = this->scene().Find("Goal")->GetComponent<BoxCollider>();
  EXPECT_EQ(goal->size(), Vector3(4, 2, 1));
  EXPECT_TRUE(goal->isTrigger());
  auto* unit = this->scene().Find("Unit")->GetComponent<Rigidbody>();
  EXPECT_FLOAT_EQ(unit->mass(), 2.0f);
  EXPECT_TRUE(unit->isKinematic());
  auto* capsule = this->scene().Find("Unit")->GetComponent<CapsuleCollider>();
  EXPECT_FLOAT_EQ(capsule->height(), 1.8f);
  EXPECT_EQ(capsule->attachedRigidbody(), unit);
  // The collider listed before its body still joins it.
  auto* ball = this->scene().Find("Ball");
  EXPECT_EQ(ball->GetComponent<Collider>()->attachedRigidbody(), ball->GetComponent<Rigidbody>());
  // Goal has no Rigidbody, so its collider belongs to no body and reports null.
  EXPECT_EQ(goal->attachedRigidbody(), nullptr);
}

TEST_F(PhysicsTypesTest, AFieldOfTheWrongShapeFailsWithItsPath) {
  auto scene = platform::Json::parse(R"({"objects": [
    {"name": "Ball", "components": [{"type": "Engine.SphereCollider", "fields": {"radius": "big"}}]}]})");
  try {
    SceneLoader::Load(this->scene(), scene, "pitch.json");
    // FAIL() records the failure and returns from the test. It throws nothing by default, so the
    // handler below does not swallow it.
    FAIL() << "no error";
  } catch (const LoadError& e) {
    EXPECT_NE(std::string(e.what()).find("radius"), std::string::npos) << e.what();
  }
  // A failed load must not leave a half-built Ball behind.
  EXPECT_EQ(this->scene().objectCount(), 0u);
}

}  // namespace
