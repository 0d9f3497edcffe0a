#pragma once

#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "support/EngineTest.h"

namespace physics_test {

// A fresh engine with a few helpers that build bodies in code.
class PhysicsFixture : public testing_support::EngineTest {
 protected:
  PhysicsFixture() { engine::RegisterPhysicsTypes(); }

  // A static 40 x 1 x 40 box whose top face is at y = 0.
  engine::GameObject& MakeFloor() {
    engine::GameObject& floor = scene().CreateGameObject("Floor");
    floor.SetTag("Ground");
    floor.transform().SetPosition({0, -0.5f, 0});
    floor.AddComponent<engine::BoxCollider>().SetSize({40, 1, 40});
    return floor;
  }

  engine::Rigidbody& MakeBall(const engine::Vector3& position, float mass = 1, bool gravity = true) {
    engine::GameObject& ball = scene().CreateGameObject("Ball");
    ball.SetTag("Ball");
    ball.transform().SetPosition(position);
    ball.AddComponent<engine::SphereCollider>().SetRadius(0.5f);
    auto& body = ball.AddComponent<engine::Rigidbody>();
    body.SetMass(mass);
    body.SetUseGravity(gravity);
    return body;
  }

  // Frames of 1/60 s: `seconds` of game time.
  void StepSeconds(float seconds) { Step(static_cast<int>(seconds * 60 + 0.5f)); }
};

}  // namespace physics_test
